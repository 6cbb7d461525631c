#pragma once

#include <filesystem>

#include "platform/display/display.hpp"

namespace quatro {

// Writes the screen at its own size (320x200 or 640x200) in the colours it
// shows, 8-bit RGB. Throws std::runtime_error naming the file when it cannot.
void writeScreenPng(const Display& display, const std::filesystem::path& file);

}  // namespace quatro
