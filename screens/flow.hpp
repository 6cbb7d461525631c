#pragma once

#include "platform/machine/machine.hpp"

namespace quatro {

// Loads both pictures once, so that a missing or bad one stops the program
// before the title with a message naming it. Throws PictureError.
void checkPictures(Machine& machine);

// The whole game, from the title to "5 - SAIR PARA O DOS": each screen
// returns the screen that comes next and this one loop runs them. Returns
// when the user leaves the program.
void runGame(Machine& machine);

}  // namespace quatro
