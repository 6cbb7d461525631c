#pragma once

#include <string>

namespace quatro {

// The settings that survive from game to game, all zero or empty when the
// program starts. Names are bytes of code page 860, at most 10 when typed.
struct GameSettings {
    int twoPlayers = 0;         // 0 one person against the computer, 1 two people
    int demoMode = 0;           // 1 while the computer plays itself
    std::string playerName[3];  // index 1 and 2
    int currentPlayer = 1;      // the side to move; after a win, the winner
    int level = 0;              // 0..2, shown as 1..3
    std::string demoMarquee;    // the demonstration's scrolling text
};

inline constexpr const char* computerName = "COMPUTADOR";

}  // namespace quatro
