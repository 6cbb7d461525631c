#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quatro {

// A rectangle of pixels captured from the screen (colour numbers, row by row).
struct BlockImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height colour numbers

    bool operator==(const BlockImage&) const = default;
};

// A rectangle of pixels, right and bottom edges excluded; empty when it holds none.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

// The pixels changed on a screen of `rows` rows, kept row by row as the span
// from each row's leftmost changed pixel to its rightmost, so that a backend
// redraws little more than what changed: a ball swinging at one edge of the
// screen and a line drawn at the other are two small rectangles, not one
// that spans the screen.
class ChangedArea {
public:
    explicit ChangedArea(int rows);
    void include(int x, int y);
    // The whole of a screen `width` pixels wide.
    void includeAll(int width);
    // Rectangles that together hold every changed pixel, top to bottom: runs
    // of rows joined while a run's rectangle holds at most `joinSlack` pixels
    // outside its rows' spans, a rectangle costing more to send than that.
    std::vector<PixelRect> rectangles() const;

    static constexpr int joinSlack = 256;

private:
    struct Span {
        int left = 0;
        int right = 0;  // excluded; no pixel when not past left
    };
    std::vector<Span> rows_;
    int top_ = 0;
    int bottom_ = 0;
};

// The colour graphics display in software: an indexed framebuffer in one of
// two modes with a text cursor over a grid of 8x8 cells.
//   mode 1: 320x200, colours 0..3 (black, cyan, magenta, white), 40x25 text, foreground 3
//   mode 2: 640x200, colours 0..1 (black, white), 80x25 text, foreground 1
// Text is a string of bytes in code page 860. Coordinates given as doubles
// are rounded to the nearest pixel, halves away from zero; pixels off the
// screen are clipped. Colours are kept to the bits of the mode (colour & 3 or
// colour & 1), as the adapter's memory holds them.
// The display knows nothing of time: the machine charges the cost of each
// operation on the clock of work.
class Display {
public:
    static constexpr int height = 200;
    static constexpr int textRows = 25;

    Display();  // starts in mode 1, cleared

    void setScreenMode(int mode);  // 1 or 2; clears the screen, cursor to (1, 1)
    int screenMode() const { return mode_; }
    int width() const;        // 320 or 640
    int textColumns() const;  // 40 or 80
    int foreground() const;   // 3 or 1
    void clearScreen();       // all pixels 0, cursor to (1, 1)

    // Text cursor, rows 1..25 and columns 1..textColumns().
    void locateCursor(int row, int column);
    // Prints each byte as a whole text cell (glyph in the foreground, the rest
    // background), wrapping after the last column and scrolling the text grid
    // up one row below row 25. With lineEnd the cursor then goes to column 1
    // of the next row; without it the cursor stays just after the text.
    void printText(std::string_view text, bool lineEnd);
    // A blank in place of the sign (or "-"), the digits, a trailing blank.
    void printNumber(double value, bool lineEnd);
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }

    // Paint the pixel in the foreground (set) or background (reset); it becomes
    // the last point and that colour the colour of the next drawMacro.
    void setPixel(double x, double y);
    void resetPixel(double x, double y);
    // ";"-separated moves U D L R E F G H with an optional count (default 1);
    // blanks and lower case are accepted, any other letter throws
    // std::invalid_argument. Each move draws its line from the last point to
    // the new one, both ends included. Returns the number of lines drawn.
    int drawMacro(std::string_view commands);

    // Fill the region around (x, y) with colour, bounded by pixels of the
    // border colour. Returns the number of pixels painted.
    int floodFill(double x, double y, int colour, int border);
    // Fill with a tile string lying on the screen grid, bounded by the
    // foreground colour. Returns the number of pixels painted.
    int floodFillTile(double x, double y, std::string_view tile);
    // Outline ellipse in the foreground: half-width the radius, half-height the
    // radius scaled by 5/6 in mode 1 and 5/12 in mode 2, both rounded. The
    // outline is closed and 8-connected, so a fill from the centre stays inside.
    void drawCircle(double x, double y, double radius);

    int readPixel(double x, double y) const;                                    // 0 off the screen
    BlockImage captureBlock(double x1, double y1, double x2, double y2) const;  // corners included
    void placeBlock(double x, double y, const BlockImage& image);               // exclusive or

    // Direct access for pictures, backends and tests.
    std::uint8_t pixel(int x, int y) const;
    void putPixel(int x, int y, std::uint8_t colour);
    // The whole screen at once, width() * height colours row by row (kept to
    // the mode's bits); counts as one change when anything differs.
    void replacePixels(std::vector<std::uint8_t> pixels);
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // width() * height, row by row
    // The byte shown in text cell (row, column), if the cell shows exactly one
    // glyph of the font in the foreground on background (a blank cell shows
    // ' '); otherwise -1.
    int cellCharacter(int row, int column) const;
    // Bumped on every change of the pixels, so a backend presents only when needed.
    std::uint64_t changeCount() const { return changes_; }
    // Every pixel changed since the last call (the whole screen after a
    // change of mode or a clear), so that a backend redraws only those;
    // starts anew.
    ChangedArea takeChangedArea();

private:
    std::uint8_t colourMask() const;  // 3 or 1
    void paint(int x, int y, int colour);
    void changedAll();
    void startPoint(double x, double y, int colour);  // setPixel and resetPixel
    void drawCell(int row, int column, unsigned char byte);
    void newLine();
    void scrollUp();
    void drawMove(int dx, int dy, int count);
    // The pixels (as indices) 4-connected to (x, y) that are not of the
    // border colour; empty when (x, y) is off the screen or on the border.
    std::vector<int> regionAround(int x, int y, int border) const;
    void plotQuadrants(int cx, int cy, int dx, int dy);

    int mode_ = 1;
    std::vector<std::uint8_t> pixels_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int lastX_ = 0;
    int lastY_ = 0;
    int drawColour_ = 3;
    std::uint64_t changes_ = 0;
    ChangedArea changed_{height};
};

// Text row `row` (1..25) as it shows, in UTF-8: a blank cell a space, a cell
// showing one character of the font that character, anything else "#".
std::string shownRow(const Display& display, int row);

}  // namespace quatro
