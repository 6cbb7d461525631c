#pragma once

#include "platform/display/rgba_image.hpp"

namespace quatro {

// The program's icon, `size` pixels square: player 1's piece as the game
// makes it, in the screen's colours and with the pixel shape of the 4:3
// display (taller than wide), on a transparent background (the edge's
// pixels as much opaque as the disc covers them).
RgbaImage drawIcon(int size);

}  // namespace quatro
