#pragma once

#include "screens/session.hpp"

namespace quatro {

// Draws and captures the two pieces (mode 1) and the title's ball (mode 2).
// Leaves the display in mode 2, cleared apart from the ball.
void makeImages(Session& session);

}  // namespace quatro
