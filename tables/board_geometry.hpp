#pragma once

namespace quatro::board {

// The board's size: the game's rules and its picture both count on it.
constexpr int columns = 7;
constexpr int rows = 6;

// Where the game screen shows the board, in mode 1 pixels: column c = 1..7,
// row r = 1..6 with row 1 at the bottom. The picture ECRAN1 draws the holes
// here and the game screen drops, settles and points at pieces here.
constexpr int cellCentreX(int column) { return 20 * column + 153; }
constexpr int cellCentreY(int row) { return 187 - 17 * row; }
// A settled piece's image, top-left; its disc is centred on the cell.
constexpr int pieceLeft(int column) { return 20 * column + 143; }
constexpr int pieceTop(int row) { return 177 - 17 * row; }
// The point from which a hole is filled, inside the hole's outline.
constexpr int holeFillX(int column) { return 20 * column + 150; }
// The column cursor's tip, under the column's cells.
constexpr int cursorTipX(int column) { return cellCentreX(column); }
constexpr int cursorTipY = 183;

}  // namespace quatro::board
