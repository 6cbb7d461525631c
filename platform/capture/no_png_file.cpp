#include <stdexcept>

#include "platform/capture/png_file.hpp"

namespace quatro {

// Built without libpng (the web build): a script's shot ends the run with this message.
void writeScreenPng(const Display&, const std::filesystem::path& file) {
    throw std::runtime_error(file.string() + ": this build writes no PNG files");
}

}  // namespace quatro
