#include "screens/images.hpp"

#include "screens/image_recipes.hpp"

namespace quatro {

namespace {

BlockImage makeImage(Machine& machine, const ImageRecipe& recipe) {
    machine.drawCircle(recipe.centreX, recipe.centreY, recipe.radius);
    machine.floodFillTile(recipe.centreX, recipe.centreY, recipe.tile);
    return machine.captureBlock(recipe.left, recipe.top, recipe.right, recipe.bottom);
}

}  // namespace

void makeImages(Session& session) {
    Machine& machine = session.machine;
    machine.setScreenMode(piece1Recipe.mode);
    session.pieceImage[1] = makeImage(machine, piece1Recipe);
    session.pieceImage[2] = makeImage(machine, piece2Recipe);
    machine.setScreenMode(ballRecipe.mode);
    session.ballImage = makeImage(machine, ballRecipe);
}

}  // namespace quatro
