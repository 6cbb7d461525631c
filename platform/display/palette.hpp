#pragma once

#include <cstdint>

namespace quatro {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

// The colour a colour number shows in a screen mode: mode 1 black, cyan,
// magenta, white; mode 2 black and white.
constexpr Rgb screenColour(int mode, int colour) {
    constexpr Rgb black{0x00, 0x00, 0x00}, cyan{0x55, 0xFF, 0xFF}, magenta{0xFF, 0x55, 0xFF}, white{0xFF, 0xFF, 0xFF};
    if (mode == 2) return colour == 0 ? black : white;
    switch (colour) {
        case 1: return cyan;
        case 2: return magenta;
        case 3: return white;
        default: return black;
    }
}

}  // namespace quatro
