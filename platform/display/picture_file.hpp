#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/display/display.hpp"

namespace quatro {

// Saved-screen pictures: a 7-byte header (0xFD, then segment, offset and
// length as little-endian 16-bit numbers) and a dump of the colour adapter's
// video memory: 80 bytes a scan line, even lines from offset 0, odd lines
// from 0x2000, each line's pixels packed as PixelPacking says. A trailing
// end-of-file byte 0x1A may follow.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the screen in the saved-screen format (header and 16384 bytes).
std::vector<std::uint8_t> encodePicture(const Display& display);
// Replaces the whole screen, read in the display's current mode. Throws
// PictureError (naming `source` and what is wrong) and leaves the display
// untouched when the bytes are too short or have another header.
void decodePicture(const std::vector<std::uint8_t>& bytes, Display& display, const std::string& source);

void savePicture(const Display& display, const std::filesystem::path& file);
// Reads no more than the header and the screen's memory. Throws PictureError
// naming the file when it is missing, unreadable, too short, over 64 KiB or
// not a saved screen; the display is then unchanged.
void loadPicture(const std::filesystem::path& file, Display& display);

}  // namespace quatro
