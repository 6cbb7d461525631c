#include "engine/turn_loop.hpp"

namespace quatro {

namespace {

constexpr int lastMove = boardRows * boardColumns;

bool computerChooses(const GameSettings& settings) {
    return settings.demoMode == 1 || (settings.currentPlayer == 2 && settings.twoPlayers == 0);
}

// A playable column for the side to move, or nothing on Esc. A full column
// is refused silently and the same side chooses again.
std::optional<int> choosePlayableColumn(const GameSettings& settings, TurnScreen& screen) {
    for (;;) {
        const std::optional<int> column =
            computerChooses(settings) ? screen.chooseComputerColumn() : screen.chooseColumnByKeys();
        if (!column || !settings.board.full(*column)) return column;
        screen.eraseColumnCursor(*column);
    }
}

}  // namespace

GameOutcome playGame(GameSettings& settings, TurnScreen& screen) {
    screen.showGameScreen();
    for (settings.moveNumber = 1;; ++settings.moveNumber) {
        screen.showTurnArrow(settings.currentPlayer);
        const std::optional<int> column = choosePlayableColumn(settings, screen);
        if (!column) return GameOutcome::abandoned;
        settings.selectedColumn = *column;

        int& height = settings.board.columnHeight[static_cast<std::size_t>(settings.selectedColumn)];
        ++height;
        settings.moveRow = height;
        settings.moveColumn = settings.selectedColumn;
        if (settings.demoMode == 0) screen.clearMessageLine();
        screen.animateDrop(settings.currentPlayer, settings.moveRow, settings.moveColumn);
        screen.eraseColumnCursor(settings.selectedColumn);
        placePiece(settings.board.lines, settings.moveRow, settings.moveColumn, settings.currentPlayer);
        if (fourInLine(settings.board.lines)) return GameOutcome::won;

        settings.currentPlayer = settings.currentPlayer == 1 ? 2 : 1;
        if (settings.moveNumber == lastMove) {
            settings.gameDrawn = 1;
            return GameOutcome::drawn;
        }
    }
}

}  // namespace quatro
