#pragma once

#include "engine/computer_player.hpp"
#include "engine/game_in_progress.hpp"
#include "engine/game_settings.hpp"
#include "platform/display/display.hpp"
#include "platform/machine/machine.hpp"

namespace quatro {

// The screens of the game, one after another; each returns the next.
enum class Screen { title, menu, instructions, setup, game, endOfGame, exit };

// Everything the screens share for the whole run.
struct Session {
    explicit Session(Machine& m) : machine(m) {}

    Machine& machine;
    GameSettings settings;
    GameInProgress game;
    PatternTables tables;      // loaded after the title
    BlockImage pieceImage[3];  // index 1 and 2
    BlockImage ballImage;
    int musicPhase = 1;  // the part of the title theme to queue next
};

}  // namespace quatro
