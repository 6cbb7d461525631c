/*
 * Writes PNG files into a temporary directory and reads them back, checking size, colours, opacity
 * and the choice of file name. The screenshot tests share a fixture with one coloured pixel, the
 * RGBA test brings its own picture.
 */
#include "platform/capture/png_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/file_bytes.hpp"
#include "testing/png_reading.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

using quatro::test_support::fileBytes;
using quatro::test_support::readPng;

// Each test gets a new directory, so numbering starts from 1 again.
class NumberedScreenshot : public ::testing::Test {
protected:
    // A single pixel of colour 2, shown as magenta in mode 1. As x and y differ, swapped
    // coordinates would be noticed.
    NumberedScreenshot() { display.putPixel(5, 7, 2); }

    // The content repeats the name, so a file that was written over or mixed up with another no
    // longer matches.
    void keep(const std::string& name) { std::ofstream(directory / name) << "kept " << name; }
    std::filesystem::path take() { return writeNumberedScreenshot(display, directory.path()); }

    quatro::test_support::TemporaryDirectory directory;
    Display display;
};

TEST_F(NumberedScreenshot, TakesTheFirstFreeNumberAndNeverWritesOverAFile) {
    keep("quatro-0001.png");
    keep("quatro-0003.png");
    // With 1 and 3 taken, the first shot fills the gap at 2. The next finds 1 to 3 taken and gets
    // 4, then 5.
    EXPECT_EQ(take(), directory / "quatro-0002.png");
    EXPECT_EQ(take(), directory / "quatro-0004.png");
    EXPECT_EQ(take(), directory / "quatro-0005.png");
    EXPECT_EQ(fileBytes(directory / "quatro-0001.png"), "kept quatro-0001.png");
    EXPECT_EQ(fileBytes(directory / "quatro-0003.png"), "kept quatro-0003.png");
}

TEST_F(NumberedScreenshot, HoldsTheScreenAtItsOwnSize) {
    const auto png = readPng(take());
    ASSERT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.at(5, 7), (Rgb{0xFF, 0x55, 0xFF}));
    EXPECT_EQ(png.at(6, 7), (Rgb{0x00, 0x00, 0x00}));
    EXPECT_EQ(png.opacity(5, 7), 0xFF);
}

TEST_F(NumberedScreenshot, WithNoDirectoryToWriteInSaysWhereAndLeavesNothing) {
    try {
        writeNumberedScreenshot(display, directory / "missing");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // Only the end of the path is looked for, built as a path so that its separator is the
        // platform's own.
        const std::string named = (std::filesystem::path("missing") / "quatro-0001.png").string();
        EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(directory / "missing"));
}

TEST(RgbaPng, KeepsColoursAndOpacity) {
    const quatro::test_support::TemporaryDirectory directory;
    // Four pixels with opacity 255, 0, 128 and 255. The colour 4, 5, 6 under opacity 0 must
    // survive too.
    const RgbaImage image{2, 2, {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 128, 10, 11, 12, 255}};
    writeRgbaPng(image, directory / "icon.png");
    const auto png = readPng(directory / "icon.png");
    ASSERT_EQ(png.width, 2);
    EXPECT_EQ(png.height, 2);
    EXPECT_EQ(png.rgba, image.rgba);
}

}  // namespace
}  // namespace quatro
