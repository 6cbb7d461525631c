#pragma once

#include <array>
#include <cstdint>

namespace quatro::font {

// A text cell's picture: eight rows from the top, bit 7 the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

constexpr int cellSize = 8;

// Whether the font draws this code page 860 byte as a character of its own.
bool hasGlyph(unsigned char byte);
// The glyph of a code page 860 byte; a byte without one shows a small filled
// box, so that it is seen rather than taken for a blank, except code 0, blank.
const Glyph& glyph(unsigned char byte);
// The byte whose own glyph is exactly this picture, or -1.
int characterOf(const Glyph& picture);

}  // namespace quatro::font
