#pragma once

#include "platform/display/image_recipe.hpp"

namespace quatro {

// The game's small images: the two players' pieces and the title's ball.
inline constexpr ImageRecipe piece1Recipe{1, 60, 20, 8, "\x3E", 50, 10, 69, 29};
inline constexpr ImageRecipe piece2Recipe{1, 80, 20, 8, "\x07", 70, 10, 89, 29};
inline constexpr ImageRecipe ballRecipe{2, 40, 13, 10, "\x55\xAA", 30, 9, 50, 19};

}  // namespace quatro
