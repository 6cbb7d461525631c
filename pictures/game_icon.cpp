#include "pictures/game_icon.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>
#include <cstdint>

#include "platform/display/display.hpp"
#include "platform/display/palette.hpp"
#include "tables/image_recipes.hpp"

namespace quatro {

namespace {

// 320x200 shown at 4:3: a pixel is 1.2 times as tall as it is wide.
constexpr double pixelHeight = 1.2;
// Samples along each side of an icon pixel, averaged.
constexpr int samples = 8;

BlockImage drawPiece(const ImageRecipe& recipe) {
    Display display;
    display.setScreenMode(recipe.mode);
    return drawRecipeImage(display, recipe);
}

// On each row of the piece, from its first lit pixel to its last.
std::vector<bool> filledRows(const BlockImage& piece) {
    std::vector<bool> inside(piece.pixels.size(), false);
    for (int y = 0; y < piece.height; ++y) {
        const auto row = piece.pixels.begin() + y * piece.width;
        const auto lit = [](auto colour) { return colour != 0; };
        const auto first = std::find_if(row, row + piece.width, lit);
        if (first == row + piece.width) continue;
        const auto last = std::find_if(std::make_reverse_iterator(row + piece.width), std::make_reverse_iterator(row), lit);
        std::fill(inside.begin() + (first - piece.pixels.begin()), inside.begin() + (last.base() - piece.pixels.begin()),
                  true);
    }
    return inside;
}

// Which of the piece's pixels the icon shows: on each row, from its first
// lit pixel to its last (the black stripes inside are the piece's), and a
// rim of the screen's black one pixel wide around that, so that the white
// disc stands out on a light background too. The rest is transparent.
std::vector<bool> discMask(const BlockImage& piece) {
    const std::vector<bool> disc = filledRows(piece);
    std::vector<bool> shown(disc.size(), false);
    for (int y = 0; y < piece.height; ++y) {
        for (int x = 0; x < piece.width; ++x) {
            if (!disc[static_cast<std::size_t>(y * piece.width + x)]) continue;
            const int left = std::max(0, x - 1);
            const int width = std::min(piece.width - 1, x + 1) - left + 1;
            for (int rimY = std::max(0, y - 1); rimY <= std::min(piece.height - 1, y + 1); ++rimY) {
                std::fill_n(shown.begin() + rimY * piece.width + left, width, true);
            }
        }
    }
    return shown;
}

}  // namespace

RgbaImage drawIcon(int size) {
    const ImageRecipe& recipe = piece1Recipe;
    const BlockImage piece = drawPiece(recipe);
    // The icon is as wide as the captured block, centred on the disc.
    const double scale = static_cast<double>(size) / piece.width;  // icon pixels a screen pixel wide
    const double centreX = recipe.centreX - recipe.left + 0.5;
    const double centreY = recipe.centreY - recipe.top + 0.5;
    const std::vector<bool> disc = discMask(piece);
    RgbaImage icon{size, size, {}};
    icon.rgba.reserve(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The disc's colours where it covers the pixel, and how much of it it covers.
            double red = 0, green = 0, blue = 0;
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const auto bx =
                        static_cast<int>(std::floor(centreX + (x + (sx + 0.5) / samples - size / 2.0) / scale));
                    const auto by = static_cast<int>(
                        std::floor(centreY + (y + (sy + 0.5) / samples - size / 2.0) / (scale * pixelHeight)));
                    if (bx < 0 || by < 0 || bx >= piece.width || by >= piece.height) continue;
                    const auto at = static_cast<std::size_t>(by * piece.width + bx);
                    if (!disc[at]) continue;
                    const Rgb shown = screenColour(recipe.mode, piece.pixels[at]);
                    red += shown.red;
                    green += shown.green;
                    blue += shown.blue;
                    ++covered;
                }
            }
            const auto mean = [](double sum, int count) {
                return static_cast<std::uint8_t>(count == 0 ? 0 : std::lround(sum / count));
            };
            icon.rgba.insert(icon.rgba.end(), {mean(red, covered), mean(green, covered), mean(blue, covered),
                                               mean(255.0 * covered, samples * samples)});
        }
    }
    return icon;
}

}  // namespace quatro
