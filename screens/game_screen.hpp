#pragma once

#include <optional>

#include "engine/turn_loop.hpp"
#include "screens/session.hpp"

namespace quatro {

// The game screen over the machine: the board picture with the two names, the
// turn arrows, the column cursor and the falling piece.
class GameScreen final : public TurnScreen {
public:
    explicit GameScreen(Session& session) : session_(session) {}

    void showGameScreen() override;
    void showTurnArrow(int player) override;
    std::optional<int> chooseColumnByKeys() override;
    void drawColumnCursor(int column);
    void eraseColumnCursor(int column) override;
    void clearMessageLine() override;
    void animateDrop(int player, int row, int column) override;
    std::optional<int> chooseComputerColumn() override;

private:
    Session& session_;
};

}  // namespace quatro
