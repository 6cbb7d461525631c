#pragma once

#include <filesystem>

#include "platform/display/display.hpp"
#include "platform/display/rgba_image.hpp"

namespace quatro {

// Writes the screen at its own size (320x200 or 640x200) in the colours it
// shows, 8-bit RGB, in place of any file of that name once whole (see
// OutputFile). Throws std::runtime_error naming the file and the reason when
// it cannot, and leaves what was there.
void writeScreenPng(const Display& display, const std::filesystem::path& file);

// Writes the screen as writeScreenPng does, into `directory` (empty: the
// current one) as quatro-0001.png, quatro-0002.png, ...: the first of these
// names not yet taken, created anew so that no file is ever written over.
// Returns the file's path. Throws std::runtime_error when it cannot, and
// then leaves no file.
std::filesystem::path writeNumberedScreenshot(const Display& display, const std::filesystem::path& directory);

// Writes the picture as 8-bit RGBA. Throws std::runtime_error naming the file.
void writeRgbaPng(const RgbaImage& image, const std::filesystem::path& file);

}  // namespace quatro
