#include "platform/keyboard/typed_text.hpp"

#include <utility>

#include "platform/codepage/codepage.hpp"

namespace quatro {

TypedText typeText(std::string_view utf8) {
    TypedText typed;
    for (std::size_t start = 0; start < utf8.size();) {
        std::size_t end = start + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
        const std::string_view character = utf8.substr(start, end - start);
        start = end;
        // A character the code page lacks, or a broken sequence, comes back changed.
        std::string key = utf8ToCp860(character);
        if (key.size() == 1 && cp860ToUtf8(key) == character) {
            typed.keys.push_back(std::move(key));
        } else {
            ++typed.dropped;
        }
    }
    return typed;
}

}  // namespace quatro
