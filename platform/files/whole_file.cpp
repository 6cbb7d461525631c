/*
 * Reads a file's bytes into memory in one go, handing back a failure as text in the result instead
 * of throwing an error of its own.
 */
#include "platform/files/whole_file.hpp"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quatro {

FileText readWholeFile(const std::filesystem::path& path) {
    const auto reason = [](int error) { return std::generic_category().message(error); };
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) return {std::nullopt, error.message()};
    if (std::filesystem::is_directory(status)) return {std::nullopt, reason(EISDIR)};
    // Cleared first, so that an old error is not taken for the reason this open failed.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) return {std::nullopt, errno != 0 ? reason(errno) : "cannot be opened"};
    std::string text{std::istreambuf_iterator<char>(file), {}};
    if (file.bad()) return {std::nullopt, "cannot be read through"};
    return {std::move(text), {}};
}

}  // namespace quatro
