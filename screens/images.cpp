/*
 * Keeps the captures in the session, each piece under its player's number, as
 * GameScreen::animateDrop looks them up; pieceImage[0] is not set here.
 */
#include "screens/images.hpp"

#include "tables/image_recipes.hpp"

namespace quatro {

void makeImages(Session& session) {
    Machine& machine = session.machine;
    machine.setScreenMode(piece1Recipe.mode);
    session.pieceImage[1] = drawRecipeImage(machine, piece1Recipe);
    session.pieceImage[2] = drawRecipeImage(machine, piece2Recipe);
    machine.setScreenMode(ballRecipe.mode);
    session.ballImage = drawRecipeImage(machine, ballRecipe);
}

}  // namespace quatro
