/*
 * Checks the lines string, a text that holds each board cell once in its column run, once in its
 * row run and once in each diagonal run of four or more through it, so that four in line shows up
 * as four equal neighbouring characters. The early tests fix the layout and the mapping from cell
 * to position. The next ones search for fours on boards built cell by cell, and the last replay
 * strings of column digits as games. The later expectations rely on the layout that the early
 * tests establish.
 */
#include "engine/board.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quatro {
namespace {

// The gaps give the layout: seven column runs of 6 cells, six row runs of 7, then rising and
// falling diagonals, each in runs of 4, 5, 6, 6, 5 and 4. No separator follows the last run, which
// starts at 166.
const std::set<int> separatorPositions = {1,  8,   15,  22,  29,  36,  43,  50,  58,  66,  74,  82, 90,
                                          98, 103, 109, 116, 123, 129, 134, 139, 145, 152, 159, 165};

std::set<int> positionsHolding(const LinesString& text, char c) {
    std::set<int> positions;
    for (int position = 1; position <= linesStringLength; ++position)
        if (text.at(position) == c) positions.insert(position);
    return positions;
}

TEST(EmptyLinesString, HasSeparatorsOnlyAtTheRunEnds) {
    const LinesString text = emptyLinesString();
    EXPECT_EQ(positionsHolding(text, '*'), separatorPositions);
    EXPECT_EQ(positionsHolding(text, ' ').size(), 144u);
}

TEST(PlacePiece, WritesTheCellAtEachOfItsPlaces) {
    // Cell (1,4) lies on both kinds of diagonal and has four places; (1,1) has no falling diagonal
    // of four, so only three are listed.
    const struct {
        int row, column;
        std::set<int> positions;
    } cases[] = {
        {1, 1, {2, 51, 110}},
        {1, 4, {23, 54, 130, 138}},
        {4, 1, {5, 75, 135}},
        {6, 7, {49, 97, 122}},
    };
    for (const auto& c : cases) {
        LinesString text = emptyLinesString();
        placePiece(text, c.row, c.column, 1);
        EXPECT_EQ(positionsHolding(text, '1'), c.positions) << c.row << "," << c.column;
        EXPECT_EQ(positionsHolding(text, '*'), separatorPositions);
    }
}

// Each cell owns its places alone: no two cells share a position, no cell
// touches a separator, and the diagonal functions give 0 exactly for the
// cells off every diagonal of four.
TEST(PositionFunctions, MapTheCellsOntoDistinctPlaces) {
    std::set<int> used;
    int rising = 0;
    int falling = 0;
    for (int row = 1; row <= boardRows; ++row) {
        for (int column = 1; column <= boardColumns; ++column) {
            const int places[] = {rowPosition(row, column), columnPosition(row, column),
                                  risingDiagonalPosition(row, column), fallingDiagonalPosition(row, column)};
            // The six values of column - row from -2 to 3 are the rising diagonals with at least
            // four cells; (4,1) gives -3 and is off them.
            EXPECT_EQ(risingDiagonalPosition(row, column) == 0, column - row < -2 || column - row > 3);
            EXPECT_EQ(fallingDiagonalPosition(row, column) == 0, row + column < 5 || row + column > 10);
            for (const int position : places) {
                // Many cells share the 0, so inserting it would fail the check for distinct
                // places.
                if (position == 0) continue;
                EXPECT_TRUE(used.insert(position).second) << position;
                EXPECT_FALSE(separatorPositions.contains(position)) << position;
            }
            rising += places[2] != 0;
            falling += places[3] != 0;
        }
    }
    EXPECT_EQ(rising, 30);
    EXPECT_EQ(falling, 30);
    // 42 column places + 42 row places + 30 rising + 30 falling.
    EXPECT_EQ(used.size(), 144u);
}

TEST(PlacePiece, AFullBoardLeavesNoBlank) {
    LinesString text = emptyLinesString();
    for (int row = 1; row <= boardRows; ++row)
        for (int column = 1; column <= boardColumns; ++column) placePiece(text, row, column, 1 + (row + column) % 2);
    EXPECT_TRUE(positionsHolding(text, ' ').empty());
    EXPECT_EQ(positionsHolding(text, '*'), separatorPositions);
}

using Cells = std::vector<std::pair<int, int>>;

// Writes cells directly, with no gravity or turn order, so a piece may float above empty cells.
LinesString withPieces(const Cells& cells, int player) {
    LinesString text = emptyLinesString();
    for (const auto& [row, column] : cells) placePiece(text, row, column, player);
    return text;
}

TEST(FourInLine, FindsFourInEveryDirection) {
    // The separator must break a run: (1,5) to (1,7) fill 55 to 57 and (2,1) fills 59, with the
    // '*' at 58 between them.
    const struct {
        const char* name;
        Cells cells;
        int player;
        bool won;
    } cases[] = {
        {"column", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, 2, true},
        {"row", {{3, 2}, {3, 3}, {3, 4}, {3, 5}}, 1, true},
        {"rising", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 2, true},
        {"falling", {{1, 4}, {2, 3}, {3, 2}, {4, 1}}, 1, true},
        {"three", {{1, 1}, {1, 2}, {1, 3}}, 1, false},
        {"across two rows", {{1, 5}, {1, 6}, {1, 7}, {2, 1}}, 1, false},
        {"across two columns", {{4, 1}, {5, 1}, {6, 1}, {1, 2}}, 2, false},
        {"gap", {{1, 1}, {1, 2}, {1, 4}, {1, 5}}, 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(fourInLine(withPieces(c.cells, c.player)), c.won) << c.name;
}

TEST(FourInLine, FindsTheStackedAndDiagonalRunsAtTheirPlaces) {
    const LinesString stacked = withPieces({{1, 1}, {2, 1}, {3, 1}, {4, 1}}, 2);
    // view() counts from 0 while positions count from 1, so index 1 is position 2, the bottom of
    // column 1.
    EXPECT_EQ(stacked.view().substr(1, 4), "2222");
    const LinesString falling = withPieces({{1, 4}, {2, 3}, {3, 2}, {4, 1}}, 1);
    EXPECT_EQ(falling.view().substr(134, 4), "1111");
}

TEST(FourInLine, MixedPiecesDoNotWin) {
    LinesString text = withPieces({{1, 1}, {1, 2}, {1, 3}}, 1);
    placePiece(text, 1, 4, 2);
    EXPECT_FALSE(fourInLine(text));
}

// Each move lands on top of its column, the players taking turns from player 1.
TEST(ReplayMoves, DropsThePiecesInTurn) {
    const Replay replay = replayMoves("4431");
    EXPECT_EQ(replay.problem, "");
    EXPECT_FALSE(replay.won);
    // The list starts at column 1: column 4 took moves 1 and 2, column 3 move 3, column 1 move 4.
    EXPECT_EQ(replay.board.columnHeight, (ColumnHeights{1, 0, 1, 2, 0, 0, 0}));
    LinesString expected = withPieces({{1, 4}, {1, 3}}, 1);
    placePiece(expected, 2, 4, 2);
    placePiece(expected, 1, 1, 2);
    EXPECT_EQ(replay.board.lines, expected);
}

TEST(ReplayMoves, StopsAtTheFirstMoveThatCannotBePlayed) {
    // A refused move leaves the earlier pieces and the won flag as they were; an empty problem
    // means that every move was played.
    const struct {
        std::string moves;
        bool won;
        std::string problem;
        int pieces;  // on the board when it stopped
    } cases[] = {
        {"1212121", true, "", 7},
        {"12121213", true, "move 8: the game was already won", 7},
        {"1111111", false, "move 7: column 1 is full", 6},
        {"48", false, "move 2: '8' is not a column digit 1-7", 1},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        const Replay replay = replayMoves(c.moves);
        EXPECT_EQ(replay.won, c.won) << c.moves;
        EXPECT_EQ(replay.problem, c.problem) << c.moves;
        int pieces = 0;
        for (const int height : replay.board.columnHeight) pieces += height;
        EXPECT_EQ(pieces, c.pieces) << c.moves;
    }
}

}  // namespace
}  // namespace quatro
