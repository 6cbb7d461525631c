#include "platform/files/whole_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace quatro {

FileText readWholeFile(const std::filesystem::path& path, std::size_t atMost) {
    const auto reason = [](int error) { return std::generic_category().message(error); };
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) return {std::nullopt, error.message()};
    if (std::filesystem::is_directory(status)) return {std::nullopt, reason(EISDIR)};
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) return {std::nullopt, errno != 0 ? reason(errno) : "cannot be opened"};
    std::string text;
    std::array<char, 65536> piece;
    while (text.size() < atMost && file) {
        file.read(piece.data(), static_cast<std::streamsize>(std::min(piece.size(), atMost - text.size())));
        text.append(piece.data(), static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) return {std::nullopt, "cannot be read through"};
    return {std::move(text), {}};
}

}  // namespace quatro
