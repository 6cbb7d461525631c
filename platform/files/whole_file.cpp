/*
 * Reads a file into a string piece by piece, turning a failed lookup, open or read into a message
 * instead of text.
 */
#include "platform/files/whole_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include "platform/host/host_files.hpp"

namespace quatro {

ReadFile openForReading(const std::filesystem::path& path) { return {openToRead(path), std::fclose}; }

FileText readWholeFile(const std::filesystem::path& path, std::size_t atMost) {
    const auto reason = [](int error) { return std::generic_category().message(error); };
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) return {std::nullopt, error.message()};
    if (std::filesystem::is_directory(status)) return {std::nullopt, reason(EISDIR)};
    // Cleared so that a value left by an earlier call is not reported as this open's reason.
    errno = 0;
    const ReadFile file = openForReading(path);
    if (!file) return {std::nullopt, errno != 0 ? reason(errno) : "cannot be opened"};
    std::string text;
    std::array<char, 4096> piece{};
    while (text.size() < atMost) {
        // The last piece is cut to what remains: with atMost 5000, 4096 bytes are asked for, then
        // 904.
        const std::size_t got = std::fread(piece.data(), 1, std::min(piece.size(), atMost - text.size()), file.get());
        if (got == 0) break;
        text.append(piece.data(), got);
    }
    // A read of 0 bytes ends the loop at the file's end and on an error alike; this tells them
    // apart, and an error drops what was read.
    if (std::ferror(file.get()) != 0) return {std::nullopt, "cannot be read through"};
    return {std::move(text), {}};
}

}  // namespace quatro
