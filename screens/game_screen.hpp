#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/turn_loop.hpp"
#include "platform/touch/touch.hpp"
#include "screens/session.hpp"

namespace quatro {

// The game screen over the machine: the board picture with the two names, the
// turn arrows, the column cursor, the falling piece, and the message line,
// keyboard, clock and random numbers of the computer's thinking.
class GameScreen final : public TurnScreen {
public:
    explicit GameScreen(Session& session) : session_(session) {}

    void showGameScreen() override;
    void showTurnArrow(int player) override;
    std::optional<int> chooseColumnByKeys() override;
    void eraseColumnCursor(int column) override;
    void clearMessageLine() override;
    void animateDrop(int player, int row, int column) override;

    void printOnMessageLine(int column, std::string_view text) override;
    void seedRandom(double seed) override;
    double clockSeconds() override;
    double randomFraction() override;
    std::string pollKey() override;
    void evaluationStep() override;

private:
    void drawColumnCursor(int column);
    // Sets `targets` with the screen's name, what was last said and the board.
    void offer(Targets targets);

    Session& session_;
    std::vector<std::vector<std::string>> board_;  // rows from the top, the name of whose piece is in each cell
    std::string said_;
};

}  // namespace quatro
