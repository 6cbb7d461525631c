#pragma once

#include "platform/machine/machine.hpp"

namespace quatro {

// The whole program on a machine. First both pictures are loaded once, so
// that a missing or bad one stops it before the title with a message naming
// it (PictureError); then each screen returns the screen that comes next and
// one loop runs them, from the title to "5 - SAIR PARA O DOS", where it returns.
void runProgram(Machine& machine);

// Loads both pictures, as runProgram does first: throws PictureError naming
// one that is missing or bad. Leaves the screen cleared.
void checkPictures(Machine& machine);

}  // namespace quatro
