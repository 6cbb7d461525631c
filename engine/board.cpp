/*
 * Turns moves into marks in one flat string, so that finding a four is a plain text search. A cell
 * is written once for each line through it, at positions that must fit between the separators
 * emptyLinesString lays down. replayMoves checks a move, then drop raises the column height and
 * marks the cell through placePiece.
 */
#include "engine/board.hpp"

#include "tables/text_tables.hpp"

namespace quatro {

int rowPosition(int row, int column) { return 8 * row + column + 42; }

int columnPosition(int row, int column) { return 7 * column + row - 6; }

// Diagonals that start in column 1 count by column, the others by row: cell (3, 1) has difference
// -2 and gives 99.
int risingDiagonalPosition(int row, int column) {
    switch (column - row) {
        case -2: return column + 98;
        case -1: return column + 103;
        case 0: return column + 109;
        case 1: return row + 116;
        case 2: return row + 123;
        case 3: return row + 129;
        default: return 0;
    }
}

// Row + column stays constant along the diagonal: (4, 1) to (1, 4) sum to 5 and take 135 to 138.
int fallingDiagonalPosition(int row, int column) {
    switch (row + column) {
        case 5: return column + 134;
        case 6: return column + 139;
        case 7: return column + 145;
        case 8: return column + 151;
        case 9: return column + 157;
        case 10: return column + 162;
        default: return 0;
    }
}

LinesString emptyLinesString() {
    LinesString text;
    text.text.fill(' ');
    TableReader reader(Table::separators);
    for (int i = 0; i < 12; ++i) text.set(static_cast<int>(reader.nextNumber()), '*');
    for (int position = 1; position <= 50; position += 7) text.set(position, '*');
    for (int position = 58; position <= 98; position += 8) text.set(position, '*');
    return text;
}

char pieceDigit(int player) { return static_cast<char>('0' + player); }

// A diagonal position of 0 must be skipped, since set(0) would write before the array.
void placePiece(LinesString& text, int row, int column, int player) {
    const char digit = pieceDigit(player);
    text.set(rowPosition(row, column), digit);
    text.set(columnPosition(row, column), digit);
    if (const int falling = fallingDiagonalPosition(row, column); falling != 0) text.set(falling, digit);
    if (const int rising = risingDiagonalPosition(row, column); rising != 0) text.set(rising, digit);
}

// The '*' between runs keeps pieces of two neighbouring runs from matching as one four.
bool fourInLine(const LinesString& text) {
    const std::string_view lines = text.view();
    return lines.find("1111") != std::string_view::npos || lines.find("2222") != std::string_view::npos;
}

int Board::drop(int column, int player) {
    const int row = ++columnHeight[column];
    placePiece(lines, row, column, player);
    return row;
}

// The digit test comes first because full() indexes the heights with it.
Replay replayMoves(std::string_view moves) {
    Replay replay;
    for (std::size_t index = 0; index < moves.size(); ++index) {
        const std::string move = "move " + std::to_string(index + 1) + ": ";
        const char digit = moves[index];
        if (digit < '1' || digit > '7') {
            replay.problem = move + "'" + std::string(1, digit) + "' is not a column digit 1-7";
        } else if (replay.won) {
            replay.problem = move + "the game was already won";
        } else if (replay.board.full(digit - '0')) {
            replay.problem = move + "column " + std::string(1, digit) + " is full";
        }
        // The board keeps the moves before the refused one: "1111111" leaves six pieces in column
        // 1 and stops at move 7.
        if (!replay.problem.empty()) return replay;
        replay.board.drop(digit - '0', index % 2 == 0 ? 1 : 2);
        replay.won = fourInLine(replay.board.lines);
    }
    return replay;
}

}  // namespace quatro
