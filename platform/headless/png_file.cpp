/*
 * Turns the display's pixels into RGB bytes, with the colours of its screen mode, and has libpng
 * write them as one picture. The whole image is built in memory before the file is opened, so the
 * part where libpng may jump out on an error needs no new C++ objects.
 */
#include "platform/headless/png_file.hpp"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/palette.hpp"

namespace quatro {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void failed(const std::filesystem::path& file) {
    throw std::runtime_error(file.string() + ": cannot write the picture");
}

}  // namespace

void writeScreenPng(const Display& display, const std::filesystem::path& file) {
    const int width = display.width();
    std::vector<png_byte> rows(static_cast<std::size_t>(width) * Display::height * 3);
    for (std::size_t i = 0; i < display.pixels().size(); ++i) {
        const Rgb colour = screenColour(display.screenMode(), display.pixels()[i]);
        rows[3 * i] = colour.red;
        rows[3 * i + 1] = colour.green;
        rows[3 * i + 2] = colour.blue;
    }
    std::vector<png_bytep> rowPointers;
    // These point into `rows`, which must not be resized from here on. With width 320, row 2
    // starts at byte 2 * 320 * 3 = 1920.
    for (int y = 0; y < Display::height; ++y) rowPointers.push_back(&rows[static_cast<std::size_t>(y * width) * 3]);

    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
    if (!out) failed(file);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        failed(file);
    }
    // libpng reports errors by longjmp; nothing with a destructor is created
    // between here and the end of the writing.
    if (setjmp(png_jmpbuf(png))) {
        // A failed libpng call below jumps back to here. Its memory is freed by hand; `out` closes
        // the file as failed() throws.
        png_destroy_write_struct(&png, &info);
        failed(file);
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), Display::height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes may still sit in the stream's buffer; flushing here lets a failure to write
    // them be reported.
    if (std::fflush(out.get()) != 0) failed(file);
}

}  // namespace quatro
