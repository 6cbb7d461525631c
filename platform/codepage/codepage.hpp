#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quatro {

std::string utf8ToCp860(std::string_view text);
std::string cp860ToUtf8(std::string_view text);
int cp860FromCodepoint(char32_t codepoint);  // -1 when the code page lacks it
// Decodes one UTF-8 character at text[at], moving `at` past it. A broken
// sequence gives nothing and moves `at` one byte on.
std::optional<char32_t> nextCodepoint(std::string_view text, std::size_t& at);
// UTF-8 text as a message shows it: cut to `longest` columns (then "..."),
// and bytes that are not text (NUL and other control characters, broken
// UTF-8) or do not show (a byte-order mark, a zero-width space) written as
// \xNN, four columns each, so that the message stays one readable line.
std::string readable(std::string_view word, int longest = 24);

}  // namespace quatro
