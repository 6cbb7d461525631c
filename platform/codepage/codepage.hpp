#pragma once

#include <string>
#include <string_view>

namespace quatro {

std::string utf8ToCp860(std::string_view text);
std::string cp860ToUtf8(std::string_view text);
int cp860FromCodepoint(char32_t codepoint);  // -1 when the code page lacks it

}  // namespace quatro
