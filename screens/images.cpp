#include "screens/images.hpp"

#include <string_view>

namespace quatro {

namespace {

// A filled circle drawn on a blank screen and captured with its surroundings.
struct ImageRecipe {
    double centreX, centreY, radius;
    std::string_view tile;
    double left, top, right, bottom;
};

constexpr ImageRecipe piece1{60, 20, 8, "\x3E", 50, 10, 69, 29};
constexpr ImageRecipe piece2{80, 20, 8, "\x07", 70, 10, 89, 29};
constexpr ImageRecipe ball{40, 13, 10, "\x55\xAA", 30, 9, 50, 19};

BlockImage makeImage(Machine& machine, const ImageRecipe& recipe) {
    machine.drawCircle(recipe.centreX, recipe.centreY, recipe.radius);
    machine.floodFillTile(recipe.centreX, recipe.centreY, recipe.tile);
    return machine.captureBlock(recipe.left, recipe.top, recipe.right, recipe.bottom);
}

}  // namespace

void makeImages(Session& session) {
    Machine& machine = session.machine;
    machine.setScreenMode(1);
    session.pieceImage[1] = makeImage(machine, piece1);
    session.pieceImage[2] = makeImage(machine, piece2);
    machine.setScreenMode(2);
    session.ballImage = makeImage(machine, ball);
}

}  // namespace quatro
