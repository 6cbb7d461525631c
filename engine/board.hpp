#pragma once

#include <array>
#include <string_view>

namespace quatro {

constexpr int boardRows = 6;
constexpr int boardColumns = 7;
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

// Pieces in each column, index 1..7 (index 0 unused).
using ColumnHeights = std::array<int, boardColumns + 1>;

// True when the text holds "1111" or "2222".
bool fourInLine(const LinesString& text);

}  // namespace quatro
