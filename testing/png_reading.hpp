#pragma once

#include <png.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/display/palette.hpp"

namespace quatro::test_support {

// A PNG file as 8-bit RGBA, whatever its own format; width 0 when it cannot be read.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgba;

    Rgb at(int x, int y) const {
        const std::size_t i = index(x, y);
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    png_byte opacity(int x, int y) const { return rgba[index(x, y) + 3]; }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(4 * (y * width + x)); }
};

inline PngPixels readPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    PngPixels png;
    // Read whole, by the file's own name on every system.
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return png;
    image.format = PNG_FORMAT_RGBA;
    png.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr)) return {};
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    return png;
}

}  // namespace quatro::test_support
