#pragma once

#include "platform/display/display.hpp"

namespace quatro {

// "ECRAN1": the game screen's frame and board of 7 x 6 holes, drawn in mode 1.
void drawGameScreenPicture(Display& display);

// "ECRAN2": the closing picture in mode 1: at x 0..14 a strip that repeats
// seamlessly and carries the top and bottom edges of a double frame, at
// x 15..130 the block with the frame's right-hand end, background beyond.
void drawClosingPicture(Display& display);

}  // namespace quatro
