/*
 * Encodes a screen or an RGBA picture as PNG in memory with libpng, then writes the bytes through
 * an OutputFile. A screen is first turned from colour numbers into RGB, while an RGBA picture goes
 * to the encoder as it is. The file is committed last, so an encoding error throws before the
 * commit is reached.
 */
#include "platform/capture/png_file.hpp"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/palette.hpp"
#include "platform/files/output_file.hpp"

namespace quatro {

namespace {

constexpr std::string_view picture = "the picture";

// libpng calls this for each run of output bytes. The io pointer is the string that encodePng
// registered with png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The string needs no flushing, but a function must be given: without one libpng falls back on its
// own, which takes the io pointer for a FILE*.
void noFlush(png_structp) {}

// The PNG file of rows of `channels` bytes a pixel: 3 for RGB, 4 for RGBA.
// Made whole in memory, so that a file is written with its bytes at once.
std::string encodePng(int width, int height, int channels, std::vector<png_byte> bytes) {
    std::string encoded;
    std::vector<png_bytep> rows;
    // Pointers into `bytes`, which must hold width * height * channels bytes and stay in place
    // until the writing ends. For a 320 pixel RGB screen, row 2 starts at byte 1920.
    for (int y = 0; y < height; ++y) rows.push_back(&bytes[static_cast<std::size_t>(y * width * channels)]);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One check covers both failures, since info is also null when png is. Destroying a null png
    // does nothing.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("the PNG library could not encode the picture");
    }
    // libpng reports errors by longjmp; nothing with a destructor is created
    // between here and the end of the writing.
    if (setjmp(png_jmpbuf(png))) {
        // An error in the calls below lands here. The string and the rows existed before setjmp,
        // so the throw destroys them as usual.
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("the PNG library could not encode the picture");
    }
    png_set_write_fn(png, &encoded, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // png_write_png takes the rows from info, so they must be set before it runs.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return encoded;
}

// The colours depend on the screen mode as well as the colour number. A 320x200 screen becomes
// 192000 bytes.
std::vector<png_byte> screenRgb(const Display& display) {
    std::vector<png_byte> rgb;
    rgb.reserve(display.pixels().size() * 3);
    for (const std::uint8_t colour : display.pixels()) {
        const Rgb shown = screenColour(display.screenMode(), colour);
        rgb.insert(rgb.end(), {shown.red, shown.green, shown.blue});
    }
    return rgb;
}

std::string encodeScreen(const Display& display) {
    return encodePng(display.width(), Display::height, 3, screenRgb(display));
}

void writeWhole(OutputFile& out, const std::string& bytes) {
    out.write(bytes);
    out.commit();
}

// The width of four is a minimum: 7 gives quatro-0007.png and 12345 gives quatro-12345.png. The
// buffer has room for six digits.
std::filesystem::path screenshotName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "quatro-%04d.png", number);
    return name;
}

}  // namespace

void writeScreenPng(const Display& display, const std::filesystem::path& file) {
    OutputFile out(file, picture);
    writeWhole(out, encodeScreen(display));
}

std::filesystem::path writeNumberedScreenshot(const Display& display, const std::filesystem::path& directory) {
    constexpr int lastNumber = 999999;
    // The search starts from 1 on each call, so gaps left by removed files are used again. The
    // screen is encoded only once a name has been claimed.
    for (int number = 1; number <= lastNumber; ++number) {
        const std::filesystem::path file = directory / screenshotName(number);
        // Created only if no file has the name, even one made a moment ago.
        OutputFile out;
        if (!OutputFile::createNew(file, picture, out)) continue;
        writeWhole(out, encodeScreen(display));
        return file;
    }
    throw std::runtime_error((directory / screenshotName(lastNumber)).string() + ": every screenshot name is taken");
}

void writeRgbaPng(const RgbaImage& image, const std::filesystem::path& file) {
    OutputFile out(file, picture);
    writeWhole(out, encodePng(image.width, image.height, 4, image.rgba));
}

}  // namespace quatro
