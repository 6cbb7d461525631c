#include "platform/display/picture_file.hpp"

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/display/pixel_packing.hpp"

namespace quatro {

namespace {

constexpr std::uint8_t headerByte = 0xFD;
constexpr int colourSegment = 0xB800;
constexpr std::size_t headerSize = 7;
constexpr std::size_t memorySize = 0x4000;
constexpr std::size_t oddLinesOffset = 0x2000;
constexpr std::size_t bytesPerLine = 80;
// The last byte used is the end of scan line 199, in the odd half.
constexpr std::size_t memoryUsed = oddLinesOffset + (Display::height / 2) * bytesPerLine;
// A saved screen is 16 KiB; a file over 64 KiB, a whole segment, is none.
constexpr std::uintmax_t largestFile = 65536;

std::size_t lineStart(int y) {
    return (y % 2 == 0 ? 0 : oddLinesOffset) + static_cast<std::size_t>(y / 2) * bytesPerLine;
}

int word(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

std::string hex(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(value));
    return buffer;
}

}  // namespace

std::vector<std::uint8_t> encodePicture(const Display& display) {
    std::vector<std::uint8_t> bytes{headerByte, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
    bytes.resize(headerSize + memorySize, 0);
    const PixelPacking packing(display.screenMode());
    for (int y = 0; y < Display::height; ++y) {
        for (int x = 0; x < display.width(); ++x) {
            std::uint8_t& target = bytes[headerSize + lineStart(y) + packing.byteOf(x)];
            target = static_cast<std::uint8_t>(target | packing.bitsOf(display.pixel(x, y), x));
        }
    }
    return bytes;
}

void decodePicture(const std::vector<std::uint8_t>& bytes, Display& display, const std::string& source) {
    if (bytes.size() < headerSize + memoryUsed) {
        throw PictureError(source + ": too short for a saved screen (" + std::to_string(bytes.size()) +
                           " bytes, needs " + std::to_string(headerSize + memoryUsed) + ")");
    }
    if (bytes[0] != headerByte) {
        throw PictureError(source + ": not a saved screen (first byte " + hex(bytes[0]) + ", not " + hex(headerByte) +
                           ")");
    }
    if (word(bytes, 1) != colourSegment || word(bytes, 3) != 0) {
        throw PictureError(source + ": saved from " + hex(word(bytes, 1)) + ":" + hex(word(bytes, 3)) +
                           ", not from the colour screen at " + hex(colourSegment) + ":0");
    }
    // Every check is made before the first pixel changes: a refused file leaves
    // the screen as it was.
    const PixelPacking packing(display.screenMode());
    for (int y = 0; y < Display::height; ++y) {
        for (int x = 0; x < display.width(); ++x) {
            const std::uint8_t packed = bytes[headerSize + lineStart(y) + packing.byteOf(x)];
            display.putPixel(x, y, packing.colourIn(packed, x));
        }
    }
}

void savePicture(const Display& display, const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = encodePicture(display);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw PictureError(file.string() + ": cannot be written");
}

void loadPicture(const std::filesystem::path& file, Display& display) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) throw PictureError(file.string() + ": no such picture file");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > largestFile) {
        throw PictureError(file.string() + ": too large for a saved screen (" + std::to_string(size) +
                           " bytes, at most " + std::to_string(largestFile) + ")");
    }
    // The header and the screen's memory are all there is to read.
    std::vector<std::uint8_t> bytes(headerSize + memorySize);
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || !in.is_open() || error) throw PictureError(file.string() + ": cannot be read");
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    decodePicture(bytes, display, file.string());
}

}  // namespace quatro
