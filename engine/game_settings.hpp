#pragma once

#include <string>

#include "engine/board.hpp"

namespace quatro {

// Everything that lives for the whole run: the settings that survive from
// game to game and the state of the game being played. Names are bytes of
// code page 860, at most 10 when typed.
struct GameSettings {
    int twoPlayers = 0;           // 0 one person against the computer, 1 two people
    int demoMode = 0;             // 1 while the computer plays itself
    std::string playerName[3];    // index 1 and 2
    int currentPlayer = 1;        // the side to move; after a win, the winner
    int level = 0;                // 0..2, shown as 1..3
    std::string demoMarquee;      // the demonstration's scrolling text

    // The game being played.
    Board board;
    int moveNumber = 0;
    int gameDrawn = 0;
    int selectedColumn = 1;
    int moveRow = 0;
    int moveColumn = 0;
};

inline constexpr const char* computerName = "COMPUTADOR";

}  // namespace quatro
