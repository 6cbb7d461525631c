#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quatro {

// The keys that typing a UTF-8 text gives: one key per character, as the
// keyboard holds it (a byte of code page 860). Characters that the code page
// lacks, and bytes that are not UTF-8, give no key and are counted in `dropped`.
struct TypedText {
    std::vector<std::string> keys;
    int dropped = 0;
};
TypedText typeText(std::string_view utf8);

}  // namespace quatro
