#include "pictures/game_pictures.hpp"

#include <string>
#include <string_view>

#include "tables/board_geometry.hpp"

namespace quatro {

namespace {

// A white outline from (x, y) along the moves of a drawing macro.
void outline(Display& display, int x, int y, std::string_view moves) {
    display.setPixel(x, y);
    display.drawMacro(moves);
}

void box(Display& display, int left, int top, int right, int bottom) {
    const std::string w = std::to_string(right - left);
    const std::string h = std::to_string(bottom - top);
    outline(display, left, top, "R" + w + ";D" + h + ";L" + w + ";U" + h);
}

// A box with its corners cut off diagonally by `cut` pixels.
void roundedBox(Display& display, int left, int top, int right, int bottom, int cut) {
    const std::string w = std::to_string(right - left - 2 * cut);
    const std::string h = std::to_string(bottom - top - 2 * cut);
    const std::string c = std::to_string(cut);
    outline(display, left + cut, top,
            "R" + w + ";F" + c + ";D" + h + ";G" + c + ";L" + w + ";H" + c + ";U" + h + ";E" + c);
}

void text(Display& display, int row, int column, std::string_view words) {
    display.locateCursor(row, column);
    display.printText(words, false);
}

// Tiles of the pieces as they look settled in a hole (their image over a
// white hole, combined by exclusive or).
constexpr std::string_view settledPiece1 = "\xC1";
constexpr std::string_view settledPiece2 = "\xF8";

constexpr int cyan = 1;
constexpr int magenta = 2;
constexpr int white = 3;

void drawScreenFrame(Display& display) {
    box(display, 0, 0, 319, 199);
    box(display, 3, 3, 316, 196);
    display.floodFill(1, 1, magenta, white);
}

// Whose turn it is: the names at rows 10 and 12, the turn arrows at x 120..125.
void drawPlayersPanel(Display& display) {
    roundedBox(display, 12, 44, 142, 106, 3);
    outline(display, 12, 60, "R130");
    text(display, 7, 6, "JOGADORES");
}

void drawKeysPanel(Display& display) {
    roundedBox(display, 12, 116, 142, 179, 3);
    text(display, 17, 4, "ESPACO COLUNA");
    text(display, 19, 4, "ENTER  JOGAR");
    text(display, 21, 4, "ESC    MENU");
}

// Holes centred on the board's cells, the size of a piece, in a cyan face;
// posts on both sides keep clear of the column cursors below.
void drawBoard(Display& display) {
    roundedBox(display, 161, 73, 305, 180, 3);
    for (int column = 1; column <= board::columns; ++column) {
        for (int row = 1; row <= board::rows; ++row)
            display.drawCircle(board::cellCentreX(column), board::cellCentreY(row), 8);
    }
    display.floodFill(163, 120, cyan, white);
    for (const int left : {154, 308}) {
        box(display, left, 66, left + 4, 194);
        display.floodFill(left + 2, 100, magenta, white);
    }
}

// The double frame, open on the left: its edges lie at y 10 and 130 (outer)
// and 12 and 128 (inner), its right-hand end at x 130 and 128.
void drawOpenFrame(Display& display) {
    outline(display, 0, 10, "R130;D120;L130");
    outline(display, 0, 12, "R128;D116;L128");
}

// A row of settled pieces under the frame, one every 15 pixels, so the strip repeats it.
void drawPieceRow(Display& display, int lastCentre) {
    for (int x = 7; x <= lastCentre; x += 15) {
        display.drawCircle(x, 150, 5);
        display.floodFillTile(x, 150, settledPiece2);
    }
}

// A small board with four in a rising diagonal.
void drawWinningBoard(Display& display) {
    roundedBox(display, 44, 34, 122, 102, 3);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) display.drawCircle(56 + 18 * column, 92 - 16 * row, 6);
    }
    display.floodFill(46, 68, cyan, white);
    for (int step = 0; step < 4; ++step) display.floodFillTile(56 + 18 * step, 92 - 16 * step, settledPiece1);
    display.floodFillTile(74, 92, settledPiece2);
    display.floodFillTile(92, 92, settledPiece2);
    display.floodFillTile(92, 76, settledPiece2);
}

}  // namespace

void drawGameScreenPicture(Display& display) {
    display.setScreenMode(1);
    drawScreenFrame(display);
    outline(display, 3, 27, "R313");          // under the message line
    text(display, 5, 23, "QUATRO EM LINHA");  // over the board, above where pieces start falling
    drawPlayersPanel(display);
    drawKeysPanel(display);
    drawBoard(display);
}

void drawClosingPicture(Display& display) {
    display.setScreenMode(1);
    drawOpenFrame(display);
    drawPieceRow(display, 112);
    drawWinningBoard(display);
}

}  // namespace quatro
