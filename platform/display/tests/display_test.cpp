/*
 * Drives a software screen through its public calls and compares the resulting pixels, cursor and
 * change records with values worked out by hand or by a simple rule. The helpers at the top turn a
 * screen into text, into sets of points or into a check of each pixel, so a stray pixel fails a
 * test as surely as a missing one. Shapes are drawn by setting a start point, running a macro and
 * filling, in that order, since the macro takes its start and colour from the point before it.
 * Tests build their own displays and areas and share only constant tables, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage/codepage.hpp"
#include "platform/display/display.hpp"
#include "platform/display/font.hpp"
#include "testing/text_grid.hpp"

namespace quatro {
namespace {

using test_support::textRow;
using Point = std::pair<int, int>;

// The screen as rows of colour digits, '.' for background.
std::string art(const Display& display, int left, int top, int right, int bottom) {
    // Both corners are included and each row ends in a newline, so a picture w pixels wide takes w
    // + 1 characters a row. The shape tests rely on this to work a picture's size out of its text.
    std::string text;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            text += display.pixel(x, y) == 0 ? '.' : static_cast<char>('0' + display.pixel(x, y));
        text += '\n';
    }
    return text;
}

// Gives the exact set of points in one colour, so an equality check catches both missing and extra
// pixels. Asking for colour 0 would collect the whole background.
std::set<Point> pixelsOf(const Display& display, int colour) {
    std::set<Point> found;
    for (int y = 0; y < Display::height; ++y)
        for (int x = 0; x < display.width(); ++x)
            if (display.pixel(x, y) == colour) found.insert({x, y});
    return found;
}

// Unlike pixelsOf this takes any colour but 0, so an empty result means that the whole screen is
// background.
std::set<Point> litPixels(const Display& display) {
    std::set<Point> found;
    for (int y = 0; y < Display::height; ++y)
        for (int x = 0; x < display.width(); ++x)
            if (display.pixel(x, y) != 0) found.insert({x, y});
    return found;
}

// Every pixel of the screen must have the colour that `expected` gives it.
void expectScreen(const Display& display, const std::function<int(int, int)>& expected) {
    // The count goes up only for a wrong pixel, because the increment stands after the comparison.
    // The first five are reported one by one and the rest only counted, so a badly wrong screen of
    // 128000 pixels doesn't flood the log.
    int wrong = 0;
    for (int y = 0; y < Display::height; ++y) {
        for (int x = 0; x < display.width(); ++x) {
            if (display.pixel(x, y) != expected(x, y) && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{display.pixel(x, y)} << ", expected "
                              << expected(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The edges belong to the rectangle, as they do for a frame drawn by a macro: R200 from x = 60
// ends on 260, so the frame is described by 60 and 260.
bool onOutline(int x, int y, int left, int top, int right, int bottom) {
    const bool inside = x >= left && x <= right && y >= top && y <= bottom;
    return inside && (x == left || x == right || y == top || y == bottom);
}

// Here too all four edges count as inside. The interior of a frame is therefore asked for with
// each edge moved in by one, such as 21 to 39 for a frame from 20 to 40.
bool within(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// --- modes

TEST(ScreenMode, SetsSizeTextGridAndForegroundAndClears) {
    struct Case {
        int mode, width, columns, foreground;
    };
    for (const Case c : {Case{1, 320, 40, 3}, Case{2, 640, 80, 1}}) {
        Display display;
        // Going through the other mode first makes the switch under test a real change of size.
        // The pixel and the cursor are then set so that clearing and homing have something to
        // undo.
        display.setScreenMode(c.mode == 1 ? 2 : 1);
        display.setPixel(5, 5);
        display.locateCursor(7, 9);
        display.setScreenMode(c.mode);
        EXPECT_EQ(display.width(), c.width);
        EXPECT_EQ(display.textColumns(), c.columns);
        EXPECT_EQ(display.foreground(), c.foreground);
        EXPECT_EQ(display.pixels().size(), static_cast<std::size_t>(c.width * Display::height));
        EXPECT_TRUE(litPixels(display).empty());
        EXPECT_EQ(std::pair(display.cursorRow(), display.cursorColumn()), std::pair(1, 1));
    }
}

TEST(ScreenMode, StartsInModeOneAndRefusesOthers) {
    Display display;
    EXPECT_EQ(display.screenMode(), 1);
    EXPECT_THROW(display.setScreenMode(3), std::invalid_argument);
    EXPECT_THROW(display.setScreenMode(0), std::invalid_argument);
}

TEST(ScreenMode, ClearScreenBlanksAndHomesTheCursor) {
    Display display;
    // The cursor has to be away from (1, 1) and some cells lit beforehand, or a clear that did
    // nothing would pass.
    display.locateCursor(20, 30);
    display.printText("XYZ", false);
    display.clearScreen();
    EXPECT_TRUE(litPixels(display).empty());
    EXPECT_EQ(std::pair(display.cursorRow(), display.cursorColumn()), std::pair(1, 1));
}

// --- text

TEST(Text, ACellShowsItsGlyphWholeAndABlankWipesIt) {
    Display display;
    display.setPixel(9, 9);  // inside cell (2, 2): must be wiped by the glyph's background
    display.locateCursor(2, 2);
    display.printText("g", false);
    const font::Glyph& glyph = font::glyph('g');
    // Cell (2, 2) begins at pixel (8, 8), because rows and columns count from 1 and cells are 8
    // pixels square. Bit 7 of a glyph row is its leftmost pixel, so 0x80 >> x picks out column x.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(display.pixel(8 + x, 8 + y), (glyph[y] & (0x80 >> x)) ? 3 : 0) << x << "," << y;
    display.locateCursor(2, 2);
    display.printText(" ", false);
    EXPECT_TRUE(litPixels(display).empty());
}

TEST(Text, CursorAfterPrintingWithAndWithoutLineEnd) {
    struct Case {
        int mode, row, column;
        const char* text;
        bool lineEnd;
        int endRow, endColumn;
    };
    // Filling the last column moves the cursor on at once: from column 38, "ABC" takes columns 38
    // to 40 and leaves it at (6, 1). A line end asked for with that same text is then already
    // done, while one after empty text still moves down a row. In mode 2 the same text ends at
    // column 41 of the same row, as 80 columns fit.
    const Case cases[] = {
        {1, 1, 1, "ABC", false, 1, 4},  {1, 1, 1, "ABC", true, 2, 1},   {1, 10, 20, "", true, 11, 1},
        {1, 10, 20, "", false, 10, 20}, {1, 5, 38, "ABC", false, 6, 1},  // the last column filled: on to the next row
        {1, 5, 38, "ABC", true, 6, 1},                                   // and the line end adds no empty row
        {1, 5, 39, "ABC", false, 6, 2}, {2, 5, 79, "AB", false, 6, 1},  {2, 5, 38, "ABC", false, 5, 41},
        {1, 25, 1, "A", true, 25, 1},  // scrolled
        {1, 25, 40, "A", false, 25, 1},
    };
    for (const Case& c : cases) {
        Display display;
        display.setScreenMode(c.mode);
        display.locateCursor(c.row, c.column);
        display.printText(c.text, c.lineEnd);
        EXPECT_EQ(std::pair(display.cursorRow(), display.cursorColumn()), std::pair(c.endRow, c.endColumn))
            << "mode " << c.mode << " \"" << c.text << "\" from (" << c.row << ", " << c.column << ")";
    }
}

TEST(Text, WrapsAtTheLastColumn) {
    Display display;
    // Columns 39 and 40 take the first two letters, so the third has to open row 4 at column 1.
    display.locateCursor(3, 39);
    display.printText("ABCD", false);
    EXPECT_EQ(display.cellCharacter(3, 39), 'A');
    EXPECT_EQ(display.cellCharacter(3, 40), 'B');
    EXPECT_EQ(display.cellCharacter(4, 1), 'C');
    EXPECT_EQ(display.cellCharacter(4, 2), 'D');
}

TEST(Text, BelowTheLastRowTheGridScrollsUpOneRow) {
    Display display;
    display.locateCursor(2, 5);
    display.printText("TOP", false);
    // Text row 2 covers pixel rows 8 to 15, so a scroll of one text row takes this pixel from y =
    // 15 to y = 7. Column 100 lies clear of the letters, which end at pixel 55.
    display.putPixel(100, 15, 2);  // graphics scroll with the text
    display.putPixel(100, 3, 1);   // on row 1: scrolled off
    display.locateCursor(25, 1);
    display.printText("BOTTOM", true);
    // The string counts from 0 and text columns from 1, so column 5 is found at index 4. The line
    // printed on row 25 is expected on row 24, since its line end scrolled the grid.
    EXPECT_EQ(textRow(display, 1).substr(4, 3), "TOP");
    EXPECT_EQ(textRow(display, 24).substr(0, 6), "BOTTOM");
    EXPECT_EQ(textRow(display, 25), std::string(40, ' '));
    EXPECT_EQ(display.pixel(100, 7), 2);
    EXPECT_EQ(display.pixel(100, 15), 0);
    EXPECT_EQ(display.pixel(100, 3), 0);
    EXPECT_EQ(std::pair(display.cursorRow(), display.cursorColumn()), std::pair(25, 1));
}

TEST(Text, PrintNumberShowsASignPlaceTheDigitsAndATrailingBlank) {
    // A fraction below one loses its leading zero, and two thirds is rounded to seven digits. The
    // sign's place is kept for positive numbers, so 1 and -2 both take three cells.
    const std::pair<double, std::string> cases[] = {
        {1, " 1 "},    {3, " 3 "},        {0, " 0 "},
        {-2, "-2 "},   {42, " 42 "},      {1234567, " 1234567 "},
        {0.5, " .5 "}, {-1.25, "-1.25 "}, {2.0 / 3.0, " .6666667 "},
    };
    for (const auto& [value, expected] : cases) {
        Display display;
        display.locateCursor(12, 5);
        display.putPixel(4 * 8 + 3, 11 * 8 + 3, 3);  // the sign's blank wipes
        display.printNumber(value, false);
        // One column more than the number is compared, to show that nothing was printed after the
        // trailing blank. That blank is part of the number's width: " 1 " from column 5 leaves the
        // cursor at column 8.
        EXPECT_EQ(textRow(display, 12).substr(4, expected.size() + 1), expected + " ") << value;
        EXPECT_EQ(display.cursorColumn(), 5 + static_cast<int>(expected.size())) << value;
    }
}

TEST(Text, PrintNumberWithLineEnd) {
    Display display;
    display.locateCursor(12, 20);
    display.printNumber(2, true);
    EXPECT_EQ(textRow(display, 12).substr(19, 3), " 2 ");
    EXPECT_EQ(std::pair(display.cursorRow(), display.cursorColumn()), std::pair(13, 1));
}

TEST(Text, CellCharacterReadsOnlyCellsThatShowOneGlyphOfTheFont) {
    Display display;
    display.setScreenMode(2);
    display.locateCursor(1, 1);
    // The conversion gives one byte for each character, so these four characters fill four cells
    // although the source text holds six UTF-8 bytes. The accented letters come back as code page
    // bytes, 0x82 and 0x87.
    display.printText(utf8ToCp860("Aé ç"), false);
    display.printText("\x01", false);  // no glyph: a box
    EXPECT_EQ(display.cellCharacter(1, 1), 'A');
    EXPECT_EQ(display.cellCharacter(1, 2), 0x82);
    EXPECT_EQ(display.cellCharacter(1, 3), ' ');
    EXPECT_EQ(display.cellCharacter(1, 4), 0x87);
    EXPECT_EQ(display.cellCharacter(1, 5), -1);
    EXPECT_EQ(display.cellCharacter(1, 6), ' ');
    display.putPixel(7, 7, 1);  // one stray pixel spoils the cell
    EXPECT_EQ(display.cellCharacter(1, 1), -1);
    // Row 0 and column 81 lie just outside a grid that counts from 1 to 25 and from 1 to 80. They
    // answer -1 like an unreadable cell rather than throwing.
    EXPECT_EQ(display.cellCharacter(0, 1), -1);
    EXPECT_EQ(display.cellCharacter(1, 81), -1);
}

TEST(Text, CellCharacterWantsTheForegroundColour) {
    Display display;
    display.locateCursor(1, 1);
    display.printText("H", false);
    EXPECT_EQ(display.cellCharacter(1, 1), 'H');
    // Repaints the letter in colour 1 without changing its shape, so only the colour can be what
    // makes the cell unreadable.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (display.pixel(x, y) == 3) display.putPixel(x, y, 1);
    EXPECT_EQ(display.cellCharacter(1, 1), -1);
}

// --- points and drawing macros

TEST(DrawMacro, EachMoveDrawsItsLineAndEndsAtTheNewPoint) {
    struct Case {
        const char* macro;
        std::vector<Point> pixels;  // besides the start point (100, 100)
        Point end;
    };
    // Between them the cases try the eight directions, a missing count taken as 1, lower case, a
    // blank as separator and a count of 0. The start point isn't listed, as setPixel has lit it
    // already.
    const Case cases[] = {
        {"U3", {{100, 99}, {100, 98}, {100, 97}}, {100, 97}},
        {"D2", {{100, 101}, {100, 102}}, {100, 102}},
        {"L2", {{99, 100}, {98, 100}}, {98, 100}},
        {"R2", {{101, 100}, {102, 100}}, {102, 100}},
        {"E2", {{101, 99}, {102, 98}}, {102, 98}},
        {"F2", {{101, 101}, {102, 102}}, {102, 102}},
        {"G2", {{99, 101}, {98, 102}}, {98, 102}},
        {"H2", {{99, 99}, {98, 98}}, {98, 98}},
        {"R", {{101, 100}}, {101, 100}},
        {"r1;d1", {{101, 100}, {101, 101}}, {101, 101}},
        {"R1 U1", {{101, 100}, {101, 99}}, {101, 99}},
        {"R0", {}, {100, 100}},
    };
    for (const Case& c : cases) {
        Display display;
        display.setPixel(100, 100);
        display.drawMacro(c.macro);
        std::set<Point> expected(c.pixels.begin(), c.pixels.end());
        expected.insert({100, 100});
        EXPECT_EQ(pixelsOf(display, 3), expected) << c.macro;
        // A move of no length paints just the last point in the current colour. Each end listed
        // above is already lit, so the set of pixels would grow only if the last point had ended
        // up somewhere else.
        display.drawMacro("R0");  // marks the last point
        expected.insert(c.end);
        EXPECT_EQ(pixelsOf(display, 3), expected) << c.macro;
    }
}

TEST(DrawMacro, ReturnsTheLinesDrawnAndRefusesUnknownCommands) {
    Display display;
    display.setPixel(10, 10);
    // The result counts moves, not pixels: four lines here, though they paint hundreds of points.
    // A letter without a count is still one line, and an empty macro is none.
    EXPECT_EQ(display.drawMacro("R200;D100;L200;U100"), 4);
    EXPECT_EQ(display.drawMacro("R"), 1);
    EXPECT_EQ(display.drawMacro(""), 0);
    EXPECT_THROW(display.drawMacro("R3;X2"), std::invalid_argument);
}

TEST(DrawMacro, ABadCommandIsNamedInAShortLine) {
    // Positions count from 1, so X in "R3;X2" is character 4. The second macro is built with an
    // explicit length because its zero byte would otherwise end it after "R1". The third puts the
    // bad byte after 100000 good moves, which shows that the message doesn't quote the whole
    // macro.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"R3;X2", "unknown command 'X' (character 4)"},
        {std::string("R1\0U", 4), "unknown command '\\x00' (character 3)"},
        {std::string(100000, 'R') + "\xC3\xA7", "unknown command '\\xc3' (character 100001)"},
    };
    for (const auto& [macro, complaint] : cases) {
        Display display;
        try {
            display.drawMacro(macro);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            const std::string message = error.what();
            // Both checks are needed: the first wants the letter and its place named, the second
            // keeps the whole message under 80 characters whatever the macro's length. Unprintable
            // bytes are expected as escapes, so a zero byte can't cut the message short.
            EXPECT_NE(message.find(complaint), std::string::npos) << message;
            EXPECT_LT(message.size(), 80u) << message;
        }
    }
}

TEST(DrawMacro, TheMenuFrameIsTheOutlineOfItsRectangle) {
    Display display;
    // From here the moves visit (260, 50), (260, 150) and (60, 150) and come back to (60, 50), so
    // the frame closes on its own start point.
    display.setPixel(60, 50);
    display.drawMacro("R200;D100;L200;U100");
    expectScreen(display, [](int x, int y) { return onOutline(x, y, 60, 50, 260, 150) ? 3 : 0; });
}

TEST(DrawMacro, ResetPixelDrawsTheMagnifierBoxInTheBackground) {
    Display display;
    display.setScreenMode(2);
    // Lights a solid block from (100, 40) to (160, 80), one row at a time, because a box drawn in
    // the background colour shows only against lit pixels.
    for (int y = 40; y <= 80; ++y) {
        display.setPixel(100, y);
        display.drawMacro("R60");
    }
    const int x = 120;
    const int y = 60;
    // This has to come before the macro: it sets both the starting corner and the background as
    // drawing colour. The moves then go through (120, 56), (123, 56) and (123, 60) and back,
    // leaving the pixels inside, columns 121 and 122, lit.
    display.resetPixel(x, y);
    display.drawMacro("U4;R3;D4;L3");
    expectScreen(display, [&](int px, int py) {
        if (!within(px, py, 100, 40, 160, 80)) return 0;
        return onOutline(px, py, x, y - 4, x + 3, y) ? 0 : 1;
    });
}

TEST(DrawMacro, LinesOffTheScreenAreClippedAndTheLastPointFollows) {
    Display display;
    // R10 takes the last point to x = 325, off the screen, so the line down at that column doesn't
    // show. L10 then runs back to 315 on row 15. Were the last point held at 319 instead, a line
    // would appear down the right edge and the lower one would reach x = 309.
    display.setPixel(315, 10);
    display.drawMacro("R10;D5;L10");
    std::set<Point> expected;
    for (int x = 315; x < 320; ++x) {
        expected.insert({x, 10});
        expected.insert({x, 15});
    }
    EXPECT_EQ(pixelsOf(display, 3), expected);
}

TEST(Points, ResetPixelClearsAndSetsTheColourOfTheNextMacro) {
    Display display;
    display.setPixel(10, 10);
    display.drawMacro("R5");
    // The macro before lit columns 10 to 15. This clears column 11 and makes the background the
    // drawing colour, so R2 wipes columns 11 to 13 and leaves 14 and 15 lit.
    display.resetPixel(11, 10);
    display.drawMacro("R2");
    EXPECT_EQ(art(display, 10, 10, 15, 10), "3...33\n");
    display.setPixel(12, 10);
    EXPECT_EQ(art(display, 10, 10, 15, 10), "3.3.33\n");
}

TEST(Points, CoordinatesRoundToTheNearestPixelHalvesAwayFromZero) {
    // 10.5 and 11.5 belong together: rounding halves to the even number would give 10 and 12,
    // while rounding away from zero gives 11 and 12.
    const std::pair<double, int> cases[] = {{10.4, 10}, {10.5, 11}, {10.6, 11}, {11.5, 12}, {0.49, 0}};
    for (const auto& [coordinate, pixel] : cases) {
        Display display;
        display.setPixel(coordinate, coordinate);
        EXPECT_EQ(pixelsOf(display, 3), (std::set<Point>{{pixel, pixel}})) << coordinate;
        EXPECT_EQ(display.readPixel(coordinate, coordinate), 3) << coordinate;
    }
    Display display;
    // Clamping to the edge would light column 0 here, so the empty screen shows that the pixel was
    // clipped instead.
    display.setPixel(-0.5, 3);  // rounds to -1: off the screen
    EXPECT_TRUE(litPixels(display).empty());
    EXPECT_EQ(display.readPixel(-0.4, 3), 0);
}

// --- fills

TEST(Fill, TheMenuBandBetweenItsTwoFramesBecomesSolidColourOne) {
    Display display;
    display.setPixel(60, 50);
    display.drawMacro("R200;D100;L200;U100");
    display.setPixel(55, 45);
    display.drawMacro("R210;D110;L210;U110");
    // The byte of "U" is 0x55, which in mode 1 reads as four pixels of colour 1, so the tile
    // paints a solid colour. The start (57, 47) lies between the frames, and the inner frame keeps
    // the fill out of the menu itself.
    const int painted = display.floodFillTile(57, 47, "U");
    expectScreen(display, [](int x, int y) {
        if (onOutline(x, y, 60, 50, 260, 150) || onOutline(x, y, 55, 45, 265, 155)) return 3;
        if (within(x, y, 56, 46, 264, 154) && !within(x, y, 60, 50, 260, 150)) return 1;
        return 0;
    });
    // The inside of the outer frame is 209 by 109 pixels, and the inner rectangle with its frame
    // takes 201 by 101 of them, which leaves 2480.
    EXPECT_EQ(painted, 209 * 109 - 201 * 101);
}

TEST(Fill, TheInstructionsBandInModeTwoHasFineVerticalStripes) {
    Display display;
    display.setScreenMode(2);
    display.setPixel(0, 0);
    display.drawMacro("R638;D198;L638;U198");
    display.setPixel(10, 4);
    display.drawMacro("R618;D190;L618;U190");
    // The same byte holds eight pixels in mode 2, alternating from a dark leftmost one. Columns
    // with an odd x are therefore lit, counted from the screen's edge and not from the start of
    // the fill.
    display.floodFillTile(3, 3, "U");
    expectScreen(display, [](int x, int y) {
        if (onOutline(x, y, 0, 0, 638, 198) || onOutline(x, y, 10, 4, 628, 194)) return 1;
        if (within(x, y, 1, 1, 637, 197) && !within(x, y, 10, 4, 628, 194)) return x % 2;
        return 0;
    });
}

TEST(Fill, FindsTheRegionFirstSoATileOfItsOwnColoursLeavesNoHoles) {
    // The tile holds the foreground (3) and the region's own colour (1).
    Display display;
    display.setPixel(20, 20);
    display.drawMacro("R20;D20;L20;U20");
    // Six pixels of the tile's own colour are scattered along row 30. A fill that took pixels of
    // that colour as already painted would stop at them or miss them.
    for (int x = 22; x < 38; x += 3) display.putPixel(x, 30, 1);
    // Colour 3 is both in the tile and the border. Painted during the search, it would raise walls
    // in columns 0 and 3 of each group of four and stop the fill at them, so the full count of 19
    // by 19 proves that the region was settled first.
    const int painted = display.floodFillTile(30, 25, "\xD7");  // bit pairs 11 01 01 11
    const int tileColours[] = {3, 1, 1, 3};
    expectScreen(display, [&](int x, int y) {
        if (onOutline(x, y, 20, 20, 40, 40)) return 3;
        return within(x, y, 21, 21, 39, 39) ? tileColours[x % 4] : 0;
    });
    EXPECT_EQ(painted, 19 * 19);
}

TEST(Fill, TileRowsFollowTheScreenRows) {
    Display display;
    display.setScreenMode(2);
    display.setPixel(20, 20);
    display.drawMacro("R20;D20;L20;U20");
    // The length is given because the third tile row is a zero byte. Taken as a plain C string the
    // tile would have only two rows and repeat on y mod 2.
    display.floodFillTile(30, 30,
                          std::string_view("\x80\x01\x00", 3));  // y mod 3: leftmost bit, rightmost bit, nothing
    expectScreen(display, [](int x, int y) {
        if (onOutline(x, y, 20, 20, 40, 40)) return 1;
        if (!within(x, y, 21, 21, 39, 39)) return 0;
        // The tile row comes from the screen's y, not from the distance to the start: row 30 uses
        // tile row 0 because 30 mod 3 is 0. The column likewise repeats on x mod 8, the pixels of
        // one byte in mode 2.
        const int row = y % 3;
        return (row == 0 && x % 8 == 0) || (row == 1 && x % 8 == 7) ? 1 : 0;
    });
}

TEST(Fill, ColourFillStopsAtTheBorderColourOnlyAndRepaintsItsOwnColour) {
    Display display;
    display.setPixel(20, 20);
    display.drawMacro("R10;D10;L10;U10");
    display.putPixel(25, 25, 2);  // inside: another colour, not a border
    display.putPixel(24, 24, 1);  // inside: the fill's own colour
    // The result counts the whole 9 by 9 region, including the pixel at (24, 24) that had the
    // fill's colour before. It is not a count of pixels that changed.
    const int painted = display.floodFill(22, 22, 1, 3);
    expectScreen(display, [](int x, int y) {
        if (onOutline(x, y, 20, 20, 30, 30)) return 3;
        return within(x, y, 21, 21, 29, 29) ? 1 : 0;
    });
    EXPECT_EQ(painted, 81);
}

TEST(Fill, StartedOnTheBorderOrOffTheScreenPaintsNothing) {
    Display display;
    display.setPixel(20, 20);
    display.drawMacro("R10;D10;L10;U10");
    const std::vector<std::uint8_t> before = display.pixels();
    // (20, 25) is on the frame's left edge and (30, 30) is its corner, so both starts are border
    // pixels. In the last call the background is itself the border colour, which stops a fill on a
    // dark pixel at once.
    EXPECT_EQ(display.floodFill(20, 25, 1, 3), 0);
    EXPECT_EQ(display.floodFillTile(30, 30, "U"), 0);
    EXPECT_EQ(display.floodFill(-1, 5, 1, 3), 0);
    EXPECT_EQ(display.floodFill(50, 50, 0, 0), 0);  // erasing where nothing stands
    EXPECT_EQ(display.pixels(), before);
}

TEST(Fill, IsFourConnectedSoDiagonalEdgesHoldIt) {
    Display display;
    display.setPixel(100, 80);
    // The moves go from the top to (110, 90), (100, 100), (90, 90) and back, a diamond whose
    // pixels touch only at corners. A fill that also spread diagonally would slip out between
    // them.
    display.drawMacro("F10;G10;H10;E10");
    // The points at a distance of 9 or less, counting steps along x and y, number 2 * 9 * 10 + 1 =
    // 181.
    EXPECT_EQ(display.floodFill(100, 90, 1, 3), 181);
    expectScreen(display, [](int x, int y) {
        const int distance = std::abs(x - 100) + std::abs(y - 90);
        return distance == 10 ? 3 : distance < 10 ? 1 : 0;
    });
}

// --- game shapes

struct Shape {
    const char* name;
    // The macro starts here and returns here, so the outline is closed; the separate fill point
    // must lie inside it and not on its lines.
    Point start;
    const char* macro;
    Point fill;
    int left, top;
    const char* expected;  // from (left, top)
};

// Each picture keeps a margin of one dark pixel around its shape, so a fill that leaks or a line
// one pixel too long shows in the comparison. The arrow, for instance, spans x 120 to 125 in a
// picture that starts at 119.
const Shape gameShapes[] = {
    {"player 1's turn arrow",
     {120, 75},
     "E3;R2;D6;L2;H3",
     {122, 75},
     119,
     71,
     "........\n"
     "....333.\n"
     "...3333.\n"
     "..33333.\n"
     ".333333.\n"
     "..33333.\n"
     "...3333.\n"
     "....333.\n"
     "........\n"},
    {"column cursor under column 1",
     {173, 183},
     "G4;R3;D4;R2;U4;R3;H4",
     {173, 185},
     168,
     182,
     "...........\n"
     ".....3.....\n"
     "....333....\n"
     "...33333...\n"
     "..3333333..\n"
     ".333333333.\n"
     "....333....\n"
     "....333....\n"
     "....333....\n"
     "....333....\n"
     "...........\n"},
};

TEST(GameShapes, OutlinesFilledInTheForegroundHaveTheirShape) {
    for (const Shape& shape : gameShapes) {
        Display display;
        display.setPixel(shape.start.first, shape.start.second);
        display.drawMacro(shape.macro);
        display.floodFill(shape.fill.first, shape.fill.second, 3, 3);
        const std::string expected = shape.expected;
        // The size comes from the picture itself: its first newline gives the width, and each row
        // takes one character more. The arrow's 81 characters with a width of 8 make 9 rows.
        const int w = static_cast<int>(expected.find('\n'));
        const int h = static_cast<int>(expected.size()) / (w + 1);
        EXPECT_EQ(art(display, shape.left, shape.top, shape.left + w - 1, shape.top + h - 1), expected) << shape.name;
        // The picture covers only its own rectangle. Comparing the number of lit pixels on the
        // whole screen rules out anything drawn beyond it.
        EXPECT_EQ(litPixels(display).size(),
                  static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '3')))
            << shape.name;
    }
}

TEST(GameShapes, ErasingAsTheGameDoesRestoresTheBackgroundExactly) {
    Display display;
    // Arrow: painted over with the background, bounded by the background.
    display.setPixel(120, 91);
    display.drawMacro("E3;R2;D6;L2;H3");
    display.floodFill(122, 91, 3, 3);
    // With the background as border, the region is the connected lit pixels, outline and inside
    // alike. One call thus wipes the whole arrow, with no need to draw its outline again.
    display.floodFill(122, 91, 0, 0);
    // Cursor: filled over, then its outline drawn in the background.
    display.setPixel(193, 183);
    display.drawMacro("G4;R3;D4;R2;U4;R3;H4");
    display.floodFill(193, 185, 3, 3);
    display.floodFill(193, 185, 0, 0);
    // Starting the outline with a reset makes the background the colour of the macro that follows.
    // A setPixel here would draw the cursor's outline back in the foreground.
    display.resetPixel(193, 183);
    display.drawMacro("G4;R3;D4;R2;U4;R3;H4");
    EXPECT_TRUE(litPixels(display).empty());
}

// The pieces and the ball as they are made at start-up: a circle, a tile fill
// at its centre, a capture.
struct Image {
    const char* name;
    int mode;
    Point centre;
    int radius;
    std::string tile;
    int left, top, right, bottom;
    std::function<int(int, int)> inside;  // colour inside the outline, by image column and row
};

// The expected colours count from the image's left edge, while tiles follow the screen grid, so
// the two differ by the left edge's place in the tile. The ball starts at (30, 9): row 9 takes the
// second tile byte, 0xAA, whose even columns are lit, hence the sum of column and row is even for
// a lit pixel.
const Image images[] = {
    {"piece 1",
     1,
     {60, 20},
     8,
     "\x3E",
     50,
     10,
     69,
     29,
     [](int i, int) {
         // The byte 0x3E holds colours 0, 3, 3, 2. The image starts at x = 50, and 50 mod 4 is 2,
         // so reading starts at the third colour: 3, 2, 0, 3.
         return std::array{3, 2, 0, 3}[i % 4];
     }},
    {"piece 2",
     1,
     {80, 20},
     8,
     "\x07",
     70,
     10,
     89,
     29,
     [](int i, int) {
         // The byte 0x07 holds colours 0, 0, 1, 3. The left edge at 70 is again 2 mod 4, which
         // turns the order into 1, 3, 0, 0.
         return std::array{1, 3, 0, 0}[i % 4];
     }},
    {"ball", 2, {40, 13}, 10, "\x55\xAA", 30, 9, 50, 19, [](int i, int j) { return (i + j) % 2 == 0 ? 1 : 0; }},
};

struct Made {
    BlockImage image;
    BlockImage outline;   // the circle alone
    BlockImage interior;  // foreground where a plain fill reaches inside the circle
};

Made make(const Image& image) {
    Display display;
    display.setScreenMode(image.mode);
    display.drawCircle(image.centre.first, image.centre.second, image.radius);
    Made made;
    made.outline = display.captureBlock(image.left, image.top, image.right, image.bottom);
    // The plain fill works on a copy, because filling the original would leave no interior for the
    // tile. The circle alone has to be captured before either fill for the same reason.
    Display plain = display;
    plain.floodFill(image.centre.first, image.centre.second, plain.foreground(), plain.foreground());
    made.interior = plain.captureBlock(image.left, image.top, image.right, image.bottom);
    display.floodFillTile(image.centre.first, image.centre.second, image.tile);
    made.image = display.captureBlock(image.left, image.top, image.right, image.bottom);
    return made;
}

TEST(Images, HoldTheirOutlineAndTheTileOnTheScreenGrid) {
    for (const Image& image : images) {
        const Made made = make(image);
        const int fg = image.mode == 1 ? 3 : 1;
        ASSERT_EQ(made.image.width, image.right - image.left + 1) << image.name;
        ASSERT_EQ(made.image.height, image.bottom - image.top + 1) << image.name;
        int insideCount = 0;
        for (int j = 0; j < made.image.height; ++j) {
            for (int i = 0; i < made.image.width; ++i) {
                const std::size_t at = static_cast<std::size_t>(j * made.image.width + i);
                const bool outline = made.outline.pixels[at] != 0;
                // The interior capture shows the outline too, as both have the foreground colour,
                // so outline pixels must be taken out before a pixel counts as inside.
                const bool inside = !outline && made.interior.pixels[at] != 0;
                insideCount += inside;
                const int expected = outline ? fg : inside ? image.inside(i, j) : 0;
                EXPECT_EQ(made.image.pixels[at], expected) << image.name << " at image (" << i << ", " << j << ")";
            }
        }
        // The expected image is derived from where the plain fill reached, so a fill that painted
        // nothing would agree with itself. The minimum count rules that out.
        EXPECT_GT(insideCount, 60) << image.name;
    }
}

TEST(Images, BothPiecesHaveTheSameOutline) {
    // The circles are drawn 20 pixels apart, but each capture starts 10 pixels left of and above
    // its centre, so equal outlines mean that the shape doesn't depend on its place.
    EXPECT_EQ(make(images[0]).outline, make(images[1]).outline);
    EXPECT_NE(make(images[0]).image, make(images[1]).image);
}

TEST(Images, TheBallIsCentredOnColumnTenRowFourAndItsLastRowsAreEmpty) {
    const BlockImage ball = make(images[2]).outline;
    const auto at = [&](int i, int j) { return ball.pixels[static_cast<std::size_t>(j * ball.width + i)]; };
    // The limits start the wrong way round, so the first lit pixel replaces all four. With no lit
    // pixel they would stay there and the checks below would fail.
    int top = ball.height, bottom = -1, left = ball.width, right = -1;
    for (int j = 0; j < ball.height; ++j)
        for (int i = 0; i < ball.width; ++i)
            if (at(i, j)) {
                top = std::min(top, j), bottom = std::max(bottom, j);
                left = std::min(left, i), right = std::max(right, i);
            }
    // The circle is centred on (40, 13) and the capture starts at (30, 9), which puts the centre
    // at column 10, row 4. The radius of 10 becomes a half-height of 4 in mode 2, so rows 0 to 8
    // are used.
    EXPECT_EQ((top + bottom) / 2.0, 4.0);
    EXPECT_EQ((left + right) / 2.0, 10.0);
    EXPECT_EQ(std::pair(left, right), std::pair(0, 20));
    EXPECT_EQ(bottom, 8);  // rows 9 and 10 stay empty
}

TEST(Images, APiecePlacedOnABlankScreenReproducesItAndTwiceLeavesItBlank) {
    const BlockImage piece = make(images[0]).image;
    Display display;
    display.placeBlock(50, 10, piece);
    EXPECT_EQ(display.captureBlock(50, 10, 69, 29), piece);
    // On a blank screen exclusive or gives the block itself. Counting lit pixels over the whole
    // screen shows that none landed outside the block's rectangle.
    EXPECT_EQ(litPixels(display).size(), static_cast<std::size_t>(std::count_if(
                                             piece.pixels.begin(), piece.pixels.end(), [](auto p) { return p != 0; })));
    display.placeBlock(50, 10, piece);
    EXPECT_TRUE(litPixels(display).empty());
}

// --- circles

TEST(Circle, IsAClosedSymmetricOutlineScaledByTheAspectOfTheMode) {
    struct Case {
        int mode;
        int radius;
        int halfHeight;  // radius × 5/6 or × 5/12, rounded
    };
    // In mode 1 a radius of 8 gives 6.67 and so 7; in mode 2 a radius of 10 gives 4.17 and so 4.
    // Radius 1 is the smallest case, where the outline must still leave its centre free for the
    // fill.
    for (const Case c :
         {Case{1, 8, 7}, Case{1, 30, 25}, Case{1, 1, 1}, Case{2, 10, 4}, Case{2, 60, 25}, Case{2, 3, 1}}) {
        Display display;
        display.setScreenMode(c.mode);
        const int cx = 150, cy = 100;
        display.drawCircle(cx, cy, c.radius);
        const std::set<Point> outline = litPixels(display);
        int left = 1000, right = -1, top = 1000, bottom = -1;
        for (const auto& [x, y] : outline) {
            // Mirrors the point about the centre column and about the centre row: with the centre
            // at x = 150, a pixel at 142 needs one at 158.
            EXPECT_TRUE(outline.contains({2 * cx - x, y}) && outline.contains({x, 2 * cy - y}))
                << "mode " << c.mode << " r " << c.radius << " at " << x << "," << y;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
        EXPECT_EQ(std::pair(left, right), std::pair(cx - c.radius, cx + c.radius))
            << "mode " << c.mode << " r " << c.radius;
        EXPECT_EQ(std::pair(top, bottom), std::pair(cy - c.halfHeight, cy + c.halfHeight))
            << "mode " << c.mode << " r " << c.radius;
        // Closed: a fill from the centre stays inside the outline's box.
        const int painted = display.floodFill(cx, cy, 1, display.foreground());
        EXPECT_GT(painted, 0);
        for (const auto& [x, y] : pixelsOf(display, 1)) {
            // In mode 2 the foreground is also colour 1, so the pixels found include the outline
            // itself. It has to be skipped, or its own extremes would be reported as leaks.
            if (outline.contains({x, y})) continue;
            EXPECT_TRUE(within(x, y, left + 1, top + 1, right - 1, bottom - 1)) << "leak at " << x << "," << y;
        }
    }
}

// --- blocks

TEST(Blocks, CaptureIncludesBothCornersAndIsClippedToTheScreen) {
    Display display;
    display.putPixel(10, 20, 1);
    display.putPixel(13, 22, 2);
    const BlockImage block = display.captureBlock(10, 20, 13, 22);
    EXPECT_EQ(block.width, 4);
    EXPECT_EQ(block.height, 3);
    EXPECT_EQ(block.pixels.front(), 1);
    EXPECT_EQ(block.pixels.back(), 2);
    // The corners may come in either order; the same block is expected, not an empty or mirrored
    // one.
    EXPECT_EQ(display.captureBlock(13, 22, 10, 20), block);
    // Only columns 310 to 319 and rows 190 to 199 are on the screen, so a request for 21 by 21
    // pixels yields 10 by 10. One wholly off the screen yields no pixels.
    const BlockImage corner = display.captureBlock(310, 190, 330, 210);
    EXPECT_EQ(std::pair(corner.width, corner.height), std::pair(10, 10));
    EXPECT_EQ(display.captureBlock(400, 10, 500, 20).pixels.size(), 0u);
}

TEST(Blocks, PlacingCombinesByExclusiveOrAndTwiceRestoresTheScreen) {
    Display display;
    // The pattern puts all four colours on the screen, so combining is tried against lit pixels
    // too. On a blank screen exclusive or could not be told from plain copying.
    for (int y = 0; y < Display::height; ++y)
        for (int x = 0; x < 320; ++x) display.putPixel(x, y, static_cast<std::uint8_t>((x * 7 + y * 3) % 4));
    const std::vector<std::uint8_t> before = display.pixels();
    BlockImage block{3, 2, {1, 2, 3, 0, 1, 2}};
    // Two of the places hang over an edge. At (318, 199) only the first two pixels of the top row
    // show, and at (-2, -1) only the block's last pixel does, so clipping must skip pixels of the
    // block without shifting the others.
    const int places[][2] = {{5, 5}, {318, 199}, {-2, -1}, {100, 50}};
    for (const auto& place : places) display.placeBlock(place[0], place[1], block);
    EXPECT_EQ(display.pixel(5, 5), before[5 * 320 + 5] ^ 1);
    EXPECT_EQ(display.pixel(7, 6), before[6 * 320 + 7] ^ 2);
    EXPECT_EQ(display.pixel(0, 0), before[0] ^ 2);  // (2, 1) of the block placed at (-2, -1)
    for (const auto& place : places) display.placeBlock(place[0], place[1], block);
    EXPECT_EQ(display.pixels(), before);
    // The size claims nine pixels and the list holds one, so the block is refused rather than read
    // past its end.
    EXPECT_THROW(display.placeBlock(0, 0, BlockImage{3, 3, {1}}), std::invalid_argument);
}

// --- changes

TEST(Changes, EveryChangeCountsAndReadingDoesNot) {
    Display display;
    std::uint64_t count = display.changeCount();
    // Each call looks only at what happened since the call before, because it takes the new count
    // as its next starting point. The checks below therefore depend on their order.
    const auto changed = [&] {
        const bool bumped = display.changeCount() > count;
        count = display.changeCount();
        return bumped;
    };
    display.setPixel(3, 3);
    EXPECT_TRUE(changed());
    display.readPixel(3, 3);
    display.captureBlock(0, 0, 10, 10);
    display.cellCharacter(1, 1);
    EXPECT_FALSE(changed());
    display.printText("A", false);
    EXPECT_TRUE(changed());
    display.floodFill(100, 100, 1, 3);
    EXPECT_TRUE(changed());
    display.placeBlock(0, 0, BlockImage{1, 1, {2}});
    EXPECT_TRUE(changed());
    display.clearScreen();
    EXPECT_TRUE(changed());
}

TEST(Changes, AWholeScreenKeepsToTheModesColoursAndItsSize) {
    Display display;
    display.setScreenMode(2);
    // Colour 3 doesn't exist in mode 2; keeping its lowest bit gives 1, so the whole screen turns
    // white. The size must match the current mode, and a mode 1 screen is refused further down.
    display.replacePixels(std::vector<std::uint8_t>(640 * 200, 3));
    EXPECT_EQ(display.pixel(0, 0), 1);
    EXPECT_EQ(display.pixel(639, 199), 1);
    EXPECT_THROW(display.replacePixels(std::vector<std::uint8_t>(320 * 200, 1)), std::invalid_argument);
    EXPECT_EQ(display.pixel(0, 0), 1) << "a refused screen leaves the pixels";
}

TEST(Changes, TheChangedRegionHoldsEveryPixelChangedSinceItWasLastTaken) {
    struct Case {
        const char* name;
        std::function<void(Display&)> act;
        PixelRect expected;
    };
    // Right and bottom edges are excluded, so the pixel (3, 4) is the rectangle {3, 4, 4, 5}.
    // Painting a pixel in the colour it had, or combining with background, changes nothing and
    // leaves the area empty. A clear, a change of mode and a scroll mark the whole screen even
    // when it was blank.
    const Case cases[] = {
        {"one pixel", [](Display& d) { d.setPixel(3, 4); }, {3, 4, 4, 5}},
        {"two pixels",
         [](Display& d) {
             d.setPixel(3, 4);
             d.setPixel(10, 1);
         },
         {3, 1, 11, 5}},
        {"a line",
         [](Display& d) {
             d.setPixel(10, 10);
             d.drawMacro("R5;D2");
         },
         {10, 10, 16, 13}},
        {"a block: only the pixels it flips",
         [](Display& d) {
             d.placeBlock(100, 50, BlockImage{3, 2, {1, 0, 0, 0, 0, 2}});
         },
         {100, 50, 103, 52}},
        {"a block of background",
         [](Display& d) {
             d.placeBlock(100, 50, BlockImage{2, 2, {0, 0, 0, 0}});
         },
         {}},
        {"a pixel painted as it was", [](Display& d) { d.resetPixel(5, 5); }, {}},
        {"off the screen", [](Display& d) { d.setPixel(-5, 300); }, {}},
        {"reading",
         [](Display& d) {
             d.readPixel(1, 1);
             d.captureBlock(0, 0, 9, 9);
         },
         {}},
        {"a clear", [](Display& d) { d.clearScreen(); }, {0, 0, 320, 200}},
        {"a whole screen that differs",
         [](Display& d) {
             std::vector<std::uint8_t> screen = d.pixels();
             // Index 1234 is row 3, column 274. One pixel is enough to mark the whole screen here,
             // as replacing the pixels records a single change and not the places that differ.
             screen[1234] = 2;
             d.replacePixels(std::move(screen));
         },
         {0, 0, 320, 200}},
        {"a whole screen as it was", [](Display& d) { d.replacePixels(d.pixels()); }, {}},
        {"a change of mode", [](Display& d) { d.setScreenMode(2); }, {0, 0, 640, 200}},
        {"a scroll",
         [](Display& d) {
             d.locateCursor(25, 1);
             d.printText("", true);
         },
         {0, 0, 320, 200}},
    };
    for (const Case& c : cases) {
        Display display;
        // Empties what the new display may have marked while it was set up, so that the next take
        // holds only what the case does.
        display.takeChangedArea();
        c.act(display);
        // Each change here is one rectangle of the area, or none.
        const std::vector<PixelRect> expected = c.expected.empty() ? std::vector<PixelRect>{} : std::vector{c.expected};
        EXPECT_EQ(display.takeChangedArea().rectangles(), expected) << c.name;
        EXPECT_TRUE(display.takeChangedArea().rectangles().empty()) << c.name << ": taken, it starts again";
    }
}

// Far apart changes are rectangles of their own; near ones, and rows of
// about the same span, one; whatever changed, every changed pixel lies in
// one of them, and they hold at most what the rectangle around it all does.
TEST(Changes, TheChangedAreaIsAFewRectanglesHoldingLittleBesidesTheChangedPixels) {
    using Pixels = std::vector<std::pair<int, int>>;
    // Lists the pixels of a filled rectangle from its top left corner and size, so the matching
    // PixelRect ends at left + width and top + height.
    const auto block = [](int left, int top, int width, int height) {
        Pixels pixels;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) pixels.emplace_back(x, y);
        return pixels;
    };
    const auto both = [](Pixels a, const Pixels& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Whether runs of rows join depends on the pixels wasted. The two blocks a few rows apart fit
    // in 22 by 22 = 484 pixels, 84 more than their own 400, so they become one. The ball and the
    // line would need 280 by 13 = 3640 for 470 changed pixels, far over the limit of 256, and stay
    // apart.
    const struct {
        const char* what;
        Pixels changed;
        std::vector<PixelRect> expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"one block", block(10, 10, 20, 12), {{10, 10, 30, 22}}},
        {"two blocks at two corners",
         both(block(0, 0, 8, 8), block(300, 190, 20, 10)),
         {{0, 0, 8, 8}, {300, 190, 320, 200}}},
        {"a ball beside a long line",
         both(block(30, 100, 20, 10), block(40, 112, 270, 1)),
         {{30, 100, 50, 110}, {40, 112, 310, 113}}},
        {"two blocks a few rows apart", both(block(10, 10, 20, 10), block(12, 22, 20, 10)), {{10, 10, 32, 32}}},
        // Squares of 16 rows: one holds 240 pixels besides the line's, one of 17 rows 272.
        {"a diagonal",
         [] {
             Pixels line;
             for (int i = 0; i < 200; ++i) line.emplace_back(i, i);
             return line;
         }(),
         [] {
             std::vector<PixelRect> squares;
             // 200 rows aren't a multiple of 16, so the thirteenth square starts at 192 and is cut
             // to 8 by 8.
             for (int at = 0; at < 200; at += 16)
                 squares.push_back({at, at, std::min(at + 16, 200), std::min(at + 16, 200)});
             return squares;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChangedArea area(Display::height);
        for (const auto& [x, y] : c.changed) area.include(x, y);
        EXPECT_EQ(area.rectangles(), c.expected);
    }

    // The fixed seed gives the same numbers on each run, so a failing round can be repeated. Up to
    // 39 points a round are scattered over the screen, and a round with none is allowed: then
    // there are no rectangles and both totals are 0.
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round) {
        ChangedArea area(Display::height);
        Pixels changed;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) changed.emplace_back(random() % 320, random() % 200);
        for (const auto& [x, y] : changed) area.include(x, y);
        const std::vector<PixelRect> rectangles = area.rectangles();
        for (const auto& [x, y] : changed) {
            // Copies: clang before 16 cannot capture a structured binding.
            EXPECT_TRUE(std::any_of(rectangles.begin(), rectangles.end(),
                                    [px = x, py = y](const PixelRect& r) {
                                        return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
                                    }))
                << x << "," << y;
        }
        // Adds up the rectangles' sizes as what a backend would have to send. Splitting the area
        // is worth it only if this is no more than the one rectangle around all the changes.
        int held = 0;
        for (const PixelRect& r : rectangles) held += r.width() * r.height();
        // A default rectangle is empty, and the first pixel replaces it outright. Taking the
        // minimum with its zeros instead would stretch the rectangle to the screen's corner and
        // make the limit too generous.
        PixelRect around;
        for (const auto& [x, y] : changed) {
            around = around.empty() ? PixelRect{x, y, x + 1, y + 1}
                                    : PixelRect{std::min(around.left, x), std::min(around.top, y),
                                                std::max(around.right, x + 1), std::max(around.bottom, y + 1)};
        }
        EXPECT_LE(held, around.width() * around.height());
    }
}

}  // namespace
}  // namespace quatro
