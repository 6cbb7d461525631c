#pragma once

#include <string_view>

#include "platform/display/display.hpp"

namespace quatro {

// How a small image is made: a circle drawn on a blank screen of the mode,
// filled with a tile from its centre, and captured with its surroundings
// (corners included).
struct ImageRecipe {
    int mode;
    double centreX, centreY, radius;
    std::string_view tile;
    double left, top, right, bottom;
};

// Draws the image on a screen already in the recipe's mode: the display
// itself, or anything that draws as it does (the machine, which also charges
// the drawing's time).
template <typename Screen>
BlockImage drawRecipeImage(Screen& screen, const ImageRecipe& recipe) {
    screen.drawCircle(recipe.centreX, recipe.centreY, recipe.radius);
    screen.floodFillTile(recipe.centreX, recipe.centreY, recipe.tile);
    return screen.captureBlock(recipe.left, recipe.top, recipe.right, recipe.bottom);
}

}  // namespace quatro
