#pragma once

#include <optional>

#include "engine/computer_player.hpp"
#include "engine/game_in_progress.hpp"
#include "engine/game_settings.hpp"

namespace quatro {

// The game screen as the turn loop drives it, and what the computer player
// reaches of it while it thinks there.
class TurnScreen : public ThinkingHost {
public:
    virtual void showGameScreen() = 0;
    virtual void showTurnArrow(int player) = 0;
    // The person's column, or nothing on Esc.
    virtual std::optional<int> chooseColumnByKeys() = 0;
    virtual void eraseColumnCursor(int column) = 0;
    virtual void clearMessageLine() = 0;
    virtual void animateDrop(int player, int row, int column) = 0;
};

enum class GameOutcome { won, drawn, abandoned };

// One game, from the game screen to a win, a draw or Esc: the person chooses
// with the keys, the computer thinks with the tables. Leaves the result in
// settings.currentPlayer and game.gameDrawn.
GameOutcome playGame(GameSettings& settings, GameInProgress& game, const PatternTables& tables, TurnScreen& screen);

}  // namespace quatro
