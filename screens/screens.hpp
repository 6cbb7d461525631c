#pragma once

#include "screens/session.hpp"

namespace quatro {

// Title and start-up: makes the images, runs the title until a key, loads the tables.
Screen startUp(Session& session);
// The hub: digits 1 to 5.
Screen mainMenu(Session& session);
// Two pages of rules.
Screen showInstructions(Session& session);
// Names, first mover and the level screen, or the demonstration's random start.
Screen setupGame(Session& session);
// The game screen and the turn loop of one game: the end of game after a
// result, the menu after Esc.
Screen runTurnLoop(Session& session);
// The held board, the closing picture, banner, remark and tune.
Screen endOfGame(Session& session);

}  // namespace quatro
