#include "platform/capture/png_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/palette.hpp"
#include "platform/host/host.hpp"

namespace quatro {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void failed(const std::filesystem::path& file) {
    throw std::runtime_error(file.string() + ": cannot write the picture");
}

// Rows of `channels` bytes a pixel: 3 for RGB, 4 for RGBA. False when libpng
// fails or the bytes do not reach the disk.
bool writePng(std::FILE* out, int width, int height, int channels, std::vector<png_byte> bytes) {
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y) rows.push_back(&bytes[static_cast<std::size_t>(y * width * channels)]);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by longjmp; nothing with a destructor is created
    // between here and the end of the writing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(out) == 0;
}

std::vector<png_byte> screenRgb(const Display& display) {
    std::vector<png_byte> rgb;
    rgb.reserve(display.pixels().size() * 3);
    for (const std::uint8_t colour : display.pixels()) {
        const Rgb shown = screenColour(display.screenMode(), colour);
        rgb.insert(rgb.end(), {shown.red, shown.green, shown.blue});
    }
    return rgb;
}

void writeScreenTo(std::FILE* out, const Display& display, const std::filesystem::path& file) {
    if (!writePng(out, display.width(), Display::height, 3, screenRgb(display))) failed(file);
}

std::filesystem::path screenshotName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "quatro-%04d.png", number);
    return name;
}

}  // namespace

void writeScreenPng(const Display& display, const std::filesystem::path& file) {
    const File out(openFile(file, "wb"));
    if (!out) failed(file);
    writeScreenTo(out.get(), display, file);
}

std::filesystem::path writeNumberedScreenshot(const Display& display, const std::filesystem::path& directory) {
    constexpr int lastNumber = 999999;
    for (int number = 1; number <= lastNumber; ++number) {
        const std::filesystem::path file = directory / screenshotName(number);
        // Created only if no file has the name, even one made a moment ago.
        const File out(createNewFile(file));
        if (!out && errno == EEXIST) continue;
        if (!out) throw std::runtime_error(file.string() + ": " + std::strerror(errno));
        try {
            writeScreenTo(out.get(), display, file);
        } catch (const std::runtime_error&) {
            std::filesystem::remove(file);
            throw;
        }
        return file;
    }
    throw std::runtime_error((directory / screenshotName(lastNumber)).string() + ": every screenshot name is taken");
}

void writeRgbaPng(const RgbaImage& image, const std::filesystem::path& file) {
    const File out(openFile(file, "wb"));
    if (!out || !writePng(out.get(), image.width, image.height, 4, image.rgba)) failed(file);
}

}  // namespace quatro
