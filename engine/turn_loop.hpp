#pragma once

#include <optional>

#include "engine/computer_player.hpp"
#include "engine/game_settings.hpp"

namespace quatro {

// The game screen as the turn loop drives it.
class TurnScreen {
public:
    virtual ~TurnScreen() = default;
    virtual void showGameScreen() = 0;
    virtual void showTurnArrow(int player) = 0;
    // The person's column, or nothing on Esc.
    virtual std::optional<int> chooseColumnByKeys() = 0;
    virtual void eraseColumnCursor(int column) = 0;
    virtual void clearMessageLine() = 0;
    virtual void animateDrop(int player, int row, int column) = 0;
    // The computer's column, or nothing on Esc.
    virtual std::optional<int> chooseComputerColumn() = 0;
};

enum class GameOutcome { won, drawn, abandoned };

// One game, from the game screen to a win, a draw or Esc. Leaves the result
// in settings.currentPlayer and settings.gameDrawn.
GameOutcome playGame(GameSettings& settings, TurnScreen& screen);

}  // namespace quatro
