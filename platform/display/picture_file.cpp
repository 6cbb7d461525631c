#include "platform/display/picture_file.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "platform/display/pixel_packing.hpp"
#include "platform/files/output_file.hpp"
#include "platform/files/whole_file.hpp"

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

// Each byte of video memory as the colours of its pixels, leftmost first, so
// that decoding copies a byte's pixels at once.
struct UnpackedBytes {
    explicit constexpr UnpackedBytes(int mode) : perByte(PixelPacking(mode).pixelsPerByte()) {
        const PixelPacking packing(mode);
        for (std::size_t byte = 0; byte < colours.size(); ++byte) {
            for (int x = 0; x < static_cast<int>(perByte); ++x) {
                colours[byte][static_cast<std::size_t>(x)] = packing.colourIn(static_cast<std::uint8_t>(byte), x);
            }
        }
    }
    std::size_t perByte;
    std::array<std::array<std::uint8_t, 8>, 256> colours{};
};
constexpr UnpackedBytes unpackedInModeOne(1);
constexpr UnpackedBytes unpackedInModeTwo(2);

}  // namespace

std::vector<std::uint8_t> encodePicture(const Display& display) {
    std::vector<std::uint8_t> bytes{headerByte, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
    bytes.resize(headerSize + memorySize, 0);
    // A byte of memory at a time, from the screen's pixels in order.
    const PixelPacking packing(display.screenMode());
    const int perByte = packing.pixelsPerByte();
    const std::size_t lineBytes = static_cast<std::size_t>(display.width() / perByte);
    const std::uint8_t* pixel = display.pixels().data();
    for (int y = 0; y < Display::height; ++y) {
        std::uint8_t* memory = &bytes[headerSize + lineStart(y)];
        for (std::size_t i = 0; i < lineBytes; ++i) {
            std::uint8_t packed = 0;
            for (int x = 0; x < perByte; ++x) packed = static_cast<std::uint8_t>(packed | packing.bitsOf(*pixel++, x));
            *memory++ = packed;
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
    // the screen as it was. The screen is unpacked whole and handed over at
    // once, a byte of memory at a time rather than a pixel at a time.
    const UnpackedBytes& unpacked = display.screenMode() == 1 ? unpackedInModeOne : unpackedInModeTwo;
    const auto width = static_cast<std::size_t>(display.width());
    std::vector<std::uint8_t> pixels(width * Display::height);
    std::uint8_t* pixel = pixels.data();
    for (int y = 0; y < Display::height; ++y) {
        const std::uint8_t* memory = &bytes[headerSize + lineStart(y)];
        for (std::size_t x = 0; x < width; x += unpacked.perByte, pixel += unpacked.perByte) {
            std::memcpy(pixel, unpacked.colours[*memory++].data(), unpacked.perByte);
        }
    }
    display.replacePixels(std::move(pixels));
}

void savePicture(const Display& display, const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = encodePicture(display);
    try {
        OutputFile out(file, "the picture");
        out.write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        out.commit();
    } catch (const OutputError& error) {
        throw PictureError(error.what());
    }
}

void loadPicture(const std::filesystem::path& file, Display& display) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        throw PictureError(file.string() + ": no such picture file");
    }
    if (error) throw PictureError(file.string() + ": cannot be read: " + error.message());
    // A directory, a pipe or a device is no saved screen, and a pipe would hold the program up.
    if (status.type() != std::filesystem::file_type::regular)
        throw PictureError(file.string() + ": not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > largestFile) {
        throw PictureError(file.string() + ": too large for a saved screen (" + std::to_string(size) +
                           " bytes, at most " + std::to_string(largestFile) + ")");
    }
    // The header and the screen's memory are all there is to read.
    std::vector<std::uint8_t> bytes(headerSize + memorySize);
    errno = 0;
    const ReadFile in = openForReading(file);
    if (!in) {
        throw PictureError(file.string() + ": cannot be read" +
                           (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
    }
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in.get());
    if (std::ferror(in.get()) != 0 || error) throw PictureError(file.string() + ": cannot be read");
    bytes.resize(got);
    decodePicture(bytes, display, file.string());
}

}  // namespace quatro
