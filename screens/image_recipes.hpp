#pragma once

#include <string_view>

namespace quatro {

// How each small image of the game is made: a circle drawn on a blank screen,
// filled with a tile, and captured with its surroundings (corners included).
struct ImageRecipe {
    int mode;
    double centreX, centreY, radius;
    std::string_view tile;
    double left, top, right, bottom;
};

inline constexpr ImageRecipe piece1Recipe{1, 60, 20, 8, "\x3E", 50, 10, 69, 29};
inline constexpr ImageRecipe piece2Recipe{1, 80, 20, 8, "\x07", 70, 10, 89, 29};
inline constexpr ImageRecipe ballRecipe{2, 40, 13, 10, "\x55\xAA", 30, 9, 50, 19};

}  // namespace quatro
