/*
 * Plays one game by alternating sides until a win, a full board or Esc. Each turn obtains a column
 * that still has room, drops the piece on screen, records it in the line counts and tests for four
 * in line before the turn passes. The board and the side to move are shared through the caller's
 * game and settings, so the caller prepares both before the call.
 */
#include "engine/turn_loop.hpp"

namespace quatro {

namespace {

constexpr int lastMove = boardRows * boardColumns;

bool computerChooses(const GameSettings& settings) {
    return settings.demoMode == 1 || (settings.currentPlayer == 2 && settings.twoPlayers == 0);
}

// A playable column for the side to move, or nothing on Esc. A full column
// is refused silently and the same side chooses again (docs/quirks.md).
std::optional<int> choosePlayableColumn(GameSettings& settings, const GameInProgress& game, const PatternTables& tables,
                                        TurnScreen& screen) {
    // Holds a pointer into settings, so the marquee state lives on there between moves.
    const ThinkingState thinking{settings.level, settings.demoMode, &settings.demoMarquee};
    for (;;) {
        const std::optional<int> column = computerChooses(settings)
                                              ? chooseComputerColumn(tables, game.board, thinking, screen)
                                              : screen.chooseColumnByKeys();
        if (!column || !game.board.full(*column)) return column;
        screen.eraseColumnCursor(*column);
    }
}

}  // namespace

GameOutcome playGame(GameSettings& settings, GameInProgress& game, const PatternTables& tables, TurnScreen& screen) {
    screen.showGameScreen();
    for (game.moveNumber = 1;; ++game.moveNumber) {
        screen.showTurnArrow(settings.currentPlayer);
        const std::optional<int> selectedColumn = choosePlayableColumn(settings, game, tables, screen);
        if (!selectedColumn) return GameOutcome::abandoned;

        const int moveColumn = *selectedColumn;
        // Heights count pieces, so the raised height is the new piece's row: an empty column gives
        // row 1.
        const int moveRow = ++game.board.columnHeight[moveColumn];
        if (settings.demoMode == 0) screen.clearMessageLine();
        screen.animateDrop(settings.currentPlayer, moveRow, moveColumn);
        screen.eraseColumnCursor(moveColumn);
        placePiece(game.board.lines, moveRow, moveColumn, settings.currentPlayer);
        // Tested before the side changes, so currentPlayer still names the winner, and a win on
        // the last free cell is not taken for a draw.
        if (fourInLine(game.board.lines)) return GameOutcome::won;

        settings.currentPlayer = settings.currentPlayer == 1 ? 2 : 1;
        if (game.moveNumber == lastMove) {
            game.gameDrawn = 1;
            return GameOutcome::drawn;
        }
    }
}

}  // namespace quatro
