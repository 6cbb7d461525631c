#include "pictures/game_icon.hpp"

#include <cmath>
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

}  // namespace

RgbaImage drawIcon(int size) {
    const ImageRecipe& recipe = piece1Recipe;
    const BlockImage piece = drawPiece(recipe);
    // The icon is as wide as the captured block, centred on the disc.
    const double scale = static_cast<double>(size) / piece.width;  // icon pixels a screen pixel wide
    const double centreX = recipe.centreX - recipe.left + 0.5;
    const double centreY = recipe.centreY - recipe.top + 0.5;
    RgbaImage icon{size, size, {}};
    icon.rgba.reserve(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double red = 0, green = 0, blue = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const auto bx =
                        static_cast<int>(std::floor(centreX + (x + (sx + 0.5) / samples - size / 2.0) / scale));
                    const auto by = static_cast<int>(
                        std::floor(centreY + (y + (sy + 0.5) / samples - size / 2.0) / (scale * pixelHeight)));
                    const bool inside = bx >= 0 && by >= 0 && bx < piece.width && by < piece.height;
                    const int colour = inside ? piece.pixels[static_cast<std::size_t>(by * piece.width + bx)] : 0;
                    const Rgb shown = screenColour(recipe.mode, colour);
                    red += shown.red;
                    green += shown.green;
                    blue += shown.blue;
                }
            }
            const auto mean = [](double sum) {
                return static_cast<std::uint8_t>(std::lround(sum / (samples * samples)));
            };
            icon.rgba.insert(icon.rgba.end(), {mean(red), mean(green), mean(blue), 255});
        }
    }
    return icon;
}

}  // namespace quatro
