#include "platform/keyboard/typed_text.hpp"

#include <optional>
#include <utility>

#include "platform/codepage/codepage.hpp"

namespace quatro {

TypedText typeText(std::string_view utf8) {
    TypedText typed;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> codepoint = nextCodepoint(utf8, at);
        const int byte = codepoint ? cp860FromCodepoint(*codepoint) : -1;
        std::string key(1, static_cast<char>(byte));
        // A character the code page lacks, a broken sequence, or one spelt longer than UTF-8 spells it.
        if (byte >= 0 && cp860ToUtf8(key) == utf8.substr(start, at - start)) {
            typed.keys.push_back(std::move(key));
        } else {
            ++typed.dropped;
        }
    }
    return typed;
}

}  // namespace quatro
