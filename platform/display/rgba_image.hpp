#pragma once

#include <cstdint>
#include <vector>

namespace quatro {

// A picture in true colour with transparency, for what is shown outside the
// screen (the program's icon): rows from the top, four bytes a pixel, red,
// green, blue and opacity.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace quatro
