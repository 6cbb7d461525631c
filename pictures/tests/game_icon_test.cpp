#include "pictures/game_icon.hpp"
#include "testing/case_name.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/display/palette.hpp"
#include "testing/png_reading.hpp"

namespace quatro {
namespace {

Rgb colourAt(const RgbaImage& icon, int x, int y) {
    const auto i = static_cast<std::size_t>((y * icon.width + x) * 4);
    return {icon.rgba[i], icon.rgba[i + 1], icon.rgba[i + 2]};
}

class GameIcon : public ::testing::TestWithParam<int> {};

std::uint8_t alphaAt(const RgbaImage& icon, int x, int y) {
    return icon.rgba[static_cast<std::size_t>((y * icon.width + x) * 4 + 3)];
}

// Round as the piece looks in the game, not squashed to its pixel grid: the
// display's pixels are taller than wide. Around it, nothing: the desktop's
// own background shows through, not a black square.
TEST_P(GameIcon, IsThePieceRoundOnATransparentBackground) {
    const int size = GetParam();
    const RgbaImage icon = drawIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        EXPECT_EQ(alphaAt(icon, x, y), 0) << "corner " << x << "," << y;
    }
    EXPECT_EQ(alphaAt(icon, size / 2, size / 2), 255) << "the disc's middle";

    int left = size, right = -1, top = size, bottom = -1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Lit: at least half covered by the piece's white.
            const Rgb shown = colourAt(icon, x, y);
            if (alphaAt(icon, x, y) < 128 || shown.red + shown.green + shown.blue < 3 * 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const double width = right - left + 1;
    const double height = bottom - top + 1;
    // The disc is 17 pixels wide and 15 high on the screen: 1.06 as tall as wide at 4:3, 0.88 on square pixels.
    EXPECT_GE(height / width, 1.0) << width << "x" << height;
    EXPECT_LE(height / width, 1.15) << width << "x" << height;
    EXPECT_GT(width, 0.75 * size);
    EXPECT_NEAR((left + right) / 2.0, (size - 1) / 2.0, size / 16.0 + 0.5);
}

// The hicolor theme's sizes and Windows's.
INSTANTIATE_TEST_SUITE_P(IconSizes, GameIcon, ::testing::Values(16, 20, 24, 32, 40, 48, 64, 128, 256),
                         test_support::NameBy<>{});

// Large enough, every pixel shows one of the piece's own colours.
TEST(GameIcon, ShowsThePiecesColoursOnly) {
    const RgbaImage icon = drawIcon(256);
    int magenta = 0;
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const Rgb shown = colourAt(icon, x, y);
            magenta += shown == screenColour(1, 2);
            // Samples that straddle two screen pixels mix them; the rest are pure.
            if (x % 32 == 16 && y % 32 == 16) {
                EXPECT_TRUE(shown == screenColour(1, 0) || shown == screenColour(1, 2) || shown == screenColour(1, 3))
                    << x << "," << y;
            }
        }
    }
    EXPECT_GT(magenta, 256 * 256 / 20) << "the piece's stripes";
    // Its black stripes are the piece's own, opaque, unlike the black around it.
    int opaqueBlack = 0;
    for (int x = 0; x < icon.width; ++x) opaqueBlack += alphaAt(icon, x, 128) == 255 && colourAt(icon, x, 128) == Rgb{};
    EXPECT_GT(opaqueBlack, 256 / 20) << "the black stripes";
}

class CommittedIcon : public ::testing::TestWithParam<int> {};

// The page's icons, which the web build takes as committed.
TEST_P(CommittedIcon, EqualsWhatTheMakerDrawsNow) {
    const std::string size = std::to_string(GetParam());
    const auto committed = test_support::readPng(std::filesystem::path(QUATRO_COMMITTED_PICTURES) / "icons" /
                                                 (size + "x" + size) / "apps" / "quatro.png");
    const RgbaImage drawn = drawIcon(GetParam());
    ASSERT_EQ(committed.width, drawn.width) << size;
    ASSERT_EQ(committed.height, drawn.height) << size;
    EXPECT_TRUE(std::equal(committed.rgba.begin(), committed.rgba.end(), drawn.rgba.begin(), drawn.rgba.end()))
        << "the " << size << " pixel icon is out of date: run make_pictures --icons pictures/icons 192 512";
}

INSTANTIATE_TEST_SUITE_P(PageSizes, CommittedIcon, ::testing::Values(192, 512));

}  // namespace
}  // namespace quatro
