/*
 * Converts text between UTF-8 and code page 860 and turns doubtful bytes into printable text for
 * messages. One table of the upper 128 characters serves both directions: a byte indexes it, a
 * character is searched for in it. Reading UTF-8 goes through nextCodepoint, which utf8ToCp860 and
 * readable call in a loop with an index that it moves along. No state outlives a call.
 */
#include "platform/codepage/codepage.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace quatro {

namespace {

// Code page 860 (Portuguese): bytes 0x80..0xFF. Below 0x80 it is ASCII.
// clang-format off
constexpr std::array<char32_t, 128> upperHalf = {
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ã', U'à', U'Á', U'ç', U'ê', U'Ê', U'è', U'Í', U'Ô', U'ì', U'Ã', U'Â',
    // 0x90
    U'É', U'À', U'È', U'ô', U'õ', U'ò', U'Ú', U'ù', U'Ì', U'Õ', U'Ü', U'¢', U'£', U'Ù', U'₧', U'Ó',
    // 0xA0
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'Ò', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 0xB0: shades and box drawing
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0: Greek letters and mathematics
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

void appendUtf8(std::string& out, char32_t c) {
    const auto byte = [&out](std::uint32_t value) { out += static_cast<char>(value); };
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        byte(u);
    } else if (u < 0x800) {
        // Two bytes hold 5 + 6 bits: 'é', 0xE9, gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        byte(0xC0 | (u >> 6));
        byte(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        byte(0xE0 | (u >> 12));
        byte(0x80 | ((u >> 6) & 0x3F));
        byte(0x80 | (u & 0x3F));
    } else {
        byte(0xF0 | (u >> 18));
        byte(0x80 | ((u >> 12) & 0x3F));
        byte(0x80 | ((u >> 6) & 0x3F));
        byte(0x80 | (u & 0x3F));
    }
}

}  // namespace

int cp860FromCodepoint(char32_t codepoint) {
    if (codepoint < 0x80) return static_cast<int>(codepoint);
    // The place in the table gives the byte: 'é' stands at index 2 and so becomes 0x82.
    for (std::size_t i = 0; i < upperHalf.size(); ++i) {
        if (upperHalf[i] == codepoint) return static_cast<int>(0x80 + i);
    }
    return -1;
}

// The caller must make sure that `at` is below text.size(), since the lead byte is read unchecked.
std::optional<char32_t> nextCodepoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int continuation = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        continuation = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation = 3;
        value = lead & 0x07;
    } else {
        // A continuation byte without a lead (0x80..0xBF) or a byte from 0xF8 up cannot start a
        // character.
        return std::nullopt;
    }
    // `at` is already past the lead and so at most text.size(), which keeps the unsigned
    // difference from wrapping.
    if (text.size() - at < static_cast<std::size_t>(continuation)) return std::nullopt;
    for (int i = 0; i < continuation; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    // Moved only once every continuation byte has passed, so that a failure leaves `at` just after
    // the lead and the next call tries the byte there as a lead.
    at += static_cast<std::size_t>(continuation);
    return value;
}

// A broken sequence becomes one '?'.
std::string utf8ToCp860(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<char32_t> codepoint = nextCodepoint(text, at);
        // A character the code page lacks ends as '?' too: the three bytes of '€' give a single
        // one.
        const int byte = codepoint ? cp860FromCodepoint(*codepoint) : -1;
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

namespace {

// Whether a character shows as something: not a control character, nor one
// of those that only steer the text around them (a byte-order mark, a soft
// hyphen, the zero-width spaces and joiners, the direction marks).
bool shows(char32_t c) {
    const auto within = [c](char32_t low, char32_t high) { return c >= low && c <= high; };
    return c >= 0x20 && !within(0x7F, 0x9F) && c != 0xAD && !within(0x200B, 0x200F) && !within(0x2028, 0x202E) &&
           !within(0x2060, 0x206F) && c != 0xFEFF;
}

}  // namespace

std::string readable(std::string_view word, int longest) {
    constexpr int escapeColumns = 4;
    std::string shown;
    int columns = 0;
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> character = nextCodepoint(word, at);
        const bool text = character && shows(*character);
        columns += text ? 1 : escapeColumns;
        // Tested before anything is appended, so what comes before the dots never passes
        // `longest`; the dots themselves are extra. With 24 columns six escapes fit and a seventh
        // cuts the text.
        if (columns > longest) return shown + "...";
        if (text) {
            shown += word.substr(start, at - start);
        } else {
            static constexpr char digits[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(word[start]);
            shown += {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
            // Only the first byte has been written, so go back to the one after it. The rest of a
            // character that does not show then fails as a lead and is escaped in turn: U+200B
            // comes out as \xe2\x80\x8b, twelve columns.
            at = start + 1;
        }
    }
    return shown;
}

std::string cp860ToUtf8(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // A plain char may be signed; without the cast the bytes from 0x80 up could turn negative
        // and pass for ASCII.
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte < 0x80 ? char32_t{byte} : upperHalf[byte - 0x80u]);
    }
    return out;
}

}  // namespace quatro
