#pragma once

#include <string_view>

#include "screens/session.hpp"

namespace quatro {

// Shown under the banner; the magnifier enlarges its characters 11 to 20.
inline constexpr std::string_view creditsLine = "(C) 2026 -  QUATRO  - QUATRO EM LINHA, EQUIPA QUATRO";

// The animated title in mode 2 until a key, which it discards; keeps the
// title theme going and leaves the screen cleared.
void runTitle(Session& session);

// Balls slide down both ends of a banner that unrolls one row a step.
void drawBanner(Machine& machine, const BlockImage& ball);
// The title's still part: the banner, the credits line, the enlarged title, the prompt.
void drawTitleScreen(Session& session);
// One step of the ball and its sparks at x (65 to 550): places them, pauses,
// removes them, then polls a key. True when it read one (the screen is then
// cleared); otherwise keeps the theme going.
bool animationStep(Session& session, double x);

}  // namespace quatro
