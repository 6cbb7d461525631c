/*
 * Draws the game screen and the closing picture in memory and checks them in two ways. One
 * compares every pixel with the committed file. The other checks the geometry: closed holes, clear
 * places for arrows, cursors and text, and a strip that repeats. Each picture passes through
 * drawn(), and the fixtures hold the result as a member, so a test works on a display of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pictures/game_pictures.hpp"
#include "platform/display/picture_file.hpp"

namespace quatro {
namespace {

// All four sides are inclusive: {120, 72, 125, 78} is 6 pixels wide and 7 high.
struct Rect {
    int left, top, right, bottom;
};

// Pixels of the rectangle, widened by `margin`, that are not background.
int litPixels(const Display& display, Rect r, int margin = 0) {
    int lit = 0;
    for (int y = r.top - margin; y <= r.bottom + margin; ++y) {
        for (int x = r.left - margin; x <= r.right + margin; ++x) lit += display.pixel(x, y) != 0;
    }
    return lit;
}

// Takes the drawing as a function pointer, so both pictures go through the same path: a new
// display, one call, and the result handed back by value.
Display drawn(void (*draw)(Display&)) {
    Display display;
    draw(display);
    return display;
}

// The parameter pairs a committed file's name with the function that must reproduce it. The name
// also becomes the test's name, so it must be made of letters, digits or underscores.
class CommittedPicture : public ::testing::TestWithParam<std::pair<const char*, void (*)(Display&)>> {};

TEST_P(CommittedPicture, EqualsWhatTheMakerDrawsNow) {
    const auto [name, draw] = GetParam();
    Display committed;
    loadPicture(std::filesystem::path(QUATRO_COMMITTED_PICTURES) / name, committed);
    // Whole pixel buffers are compared, so a single changed pixel fails until the picture is made
    // again and committed.
    EXPECT_EQ(committed.pixels(), drawn(draw).pixels()) << name << " is out of date: run make_pictures pictures";
}

INSTANTIATE_TEST_SUITE_P(BothPictures, CommittedPicture,
                         ::testing::Values(std::pair{"ECRAN1", &drawGameScreenPicture},
                                           std::pair{"ECRAN2", &drawClosingPicture}),
                         [](const auto& testCase) { return std::string(testCase.param.first); });

class GameScreenPicture : public ::testing::Test {
protected:
    Display display = drawn(&drawGameScreenPicture);
};

// Filling a hole from its fill point in colour 3 must stay inside the cell's
// piece rectangle, or the settled piece would bleed over the board.
TEST_F(GameScreenPicture, EveryHoleIsClosedAroundItsFillPoint) {
    for (int column = 1; column <= 7; ++column) {
        for (int row = 1; row <= 6; ++row) {
            // Each cell is filled on its own copy. A leak in one cell then cannot spoil the next,
            // and the untouched display remains to compare with.
            Display filled = display;
            // Rows count upwards from the bottom of the board. Column 1, row 1 is filled from
            // (170, 170), and row 6 of that column from (170, 85).
            const int painted = filled.floodFill(20 * column + 150, 187 - 17 * row, 3, 3);
            // Guards against a fill that starts on a border and paints next to nothing, which
            // would pass the check for leaks without testing it.
            EXPECT_GT(painted, 100) << "cell " << row << "," << column;
            // For column 1, row 1 this is x 163 to 182 and y 160 to 179, 20 pixels each way. Rows
            // are only 17 apart, so the rectangles of neighbouring rows overlap by three lines.
            const Rect piece{20 * column + 143, 177 - 17 * row, 20 * column + 162, 196 - 17 * row};
            int changedOutside = 0;
            for (int y = 0; y < Display::height; ++y) {
                for (int x = 0; x < display.width(); ++x) {
                    const bool inside = x >= piece.left && x <= piece.right && y >= piece.top && y <= piece.bottom;
                    changedOutside += !inside && filled.pixel(x, y) != display.pixel(x, y);
                }
            }
            EXPECT_EQ(changedOutside, 0) << "cell " << row << "," << column;
        }
    }
}

// The arrows and cursors are erased by fills that stop at background, so
// their places and a one-pixel ring around them must be background.
TEST_F(GameScreenPicture, ArrowAndCursorPlacesAreClearBackground) {
    std::vector<Rect> places{{120, 72, 125, 78}, {120, 88, 125, 94}};
    // One cursor place above or below each column, 9 pixels square: x 169 to 177 for column 1, x
    // 289 to 297 for column 7.
    for (int column = 1; column <= 7; ++column) places.push_back({20 * column + 149, 183, 20 * column + 157, 191});
    for (const Rect& place : places)
        EXPECT_EQ(litPixels(display, place, 1), 0) << "x " << place.left << " y " << place.top;
}

TEST_F(GameScreenPicture, LeavesRoomForTheNamesAndTheMessageLine) {
    // Text rows are 8 pixels high and counted from 1, so row r covers y 8 * (r - 1) to 8 * r - 1:
    // row 10 is y 72 to 79.
    EXPECT_EQ(litPixels(display, {24, 72, 111, 79}), 0);  // row 10, columns 4..13
    EXPECT_EQ(litPixels(display, {24, 88, 111, 95}), 0);  // row 12
    EXPECT_EQ(litPixels(display, {16, 16, 303, 23}), 0);  // row 3, columns 3..38
}

class ClosingPicture : public ::testing::Test {
protected:
    Display display = drawn(&drawClosingPicture);
};

// The strip is columns 0 to 14. The frame has a double edge at the top (y 10 and 12) and at the
// bottom (y 128 and 130), with a background line between the two. Rows outside the frame may hold
// anything that matches at both ends.
TEST_F(ClosingPicture, StripCarriesTheFrameEdgesAndRepeatsSeamlessly) {
    for (int y = 8; y <= 170; ++y) {
        const bool edge = y == 10 || y == 12 || y == 128 || y == 130;
        for (int x = 0; x <= 14; ++x) {
            if (edge) {
                EXPECT_EQ(display.pixel(x, y), 3) << x << "," << y;
            }
            if (y > 12 && y < 128) {
                EXPECT_EQ(display.pixel(x, y), 0) << "inside the frame " << x << "," << y;
            }
        }
        if (y == 11 || y == 129) {
            EXPECT_EQ(litPixels(display, {0, y, 14, y}), 0) << "between the edges, y " << y;
        }
        // Laid side by side, the strip's last column meets its first.
        EXPECT_EQ(display.pixel(14, y), display.pixel(0, y)) << "y " << y;
    }
}

TEST_F(ClosingPicture, BlockHoldsTheRightHandEndAndTheRestIsBackground) {
    // The outer line spans y 10 to 130 and the inner one y 12 to 128, the same heights as the
    // strip's edges, so the two join up into one double frame.
    for (int y = 10; y <= 130; ++y) EXPECT_EQ(display.pixel(130, y), 3) << "outer end, y " << y;
    for (int y = 12; y <= 128; ++y) EXPECT_EQ(display.pixel(128, y), 3) << "inner end, y " << y;
    EXPECT_EQ(litPixels(display, {129, 13, 129, 127}), 0);
    EXPECT_EQ(litPixels(display, {131, 8, 319, 170}), 0);
}

}  // namespace
}  // namespace quatro
