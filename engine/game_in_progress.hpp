#pragma once

#include "engine/board.hpp"

namespace quatro {

// The game being played: the main menu and setup reset it, the turn loop
// plays on it, the end of game reads its result.
struct GameInProgress {
    Board board;
    int moveNumber = 0;  // 1..42, the move being made
    int gameDrawn = 0;   // 1 after a draw; with GameSettings::currentPlayer, the result
};

}  // namespace quatro
