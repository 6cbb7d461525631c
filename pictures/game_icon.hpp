#pragma once

#include "platform/display/rgba_image.hpp"

namespace quatro {

// The program's icon, `size` pixels square: player 1's piece as the game
// makes it, on the screen's black, in the screen's colours and with the
// pixel shape of the 4:3 display (taller than wide).
RgbaImage drawIcon(int size);

}  // namespace quatro
