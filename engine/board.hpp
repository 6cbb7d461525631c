#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/one_based.hpp"
#include "tables/board_geometry.hpp"

namespace quatro {

constexpr int boardRows = board::rows;
constexpr int boardColumns = board::columns;
constexpr int linesStringLength = 169;

// Every column, row and diagonal of four or more cells of the board written
// out as one run of characters, the runs separated by '*': ' ' an empty cell,
// '1' and '2' the players' pieces. Positions are numbered 1..169.
struct LinesString {
    std::array<char, linesStringLength> text{};

    char at(int position) const { return text[static_cast<std::size_t>(position - 1)]; }
    void set(int position, char c) { text[static_cast<std::size_t>(position - 1)] = c; }
    std::string_view view() const { return {text.data(), text.size()}; }
    bool operator==(const LinesString&) const = default;
};

// Places in the lines string of cell (row, column), rows 1..6 from the
// bottom, columns 1..7 from the left; 0 where the cell has no place.
int rowPosition(int row, int column);
int columnPosition(int row, int column);
int risingDiagonalPosition(int row, int column);
int fallingDiagonalPosition(int row, int column);

LinesString emptyLinesString();
char pieceDigit(int player);
void placePiece(LinesString& text, int row, int column, int player);

// Pieces in each column, index 1..7.
using ColumnHeights = OneBased<int, boardColumns>;

// True when the text holds "1111" or "2222".
bool fourInLine(const LinesString& text);

// The board as the game keeps it: the lines string and the pieces in each column.
struct Board {
    LinesString lines = emptyLinesString();
    ColumnHeights columnHeight{};

    bool full(int column) const { return columnHeight[column] == boardRows; }
    // Drops a piece of the player into a column that is not full; returns the row it lands in.
    int drop(int column, int player);
};

// The board after a list of moves: column digits 1 to 7, player 1 first.
struct Replay {
    Board board;
    bool won = false;     // a move made four in a line
    std::string problem;  // empty, or why the replay stopped: "move 3: column 1 is full"
};
Replay replayMoves(std::string_view moves);

}  // namespace quatro
