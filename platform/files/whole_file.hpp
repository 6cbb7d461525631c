#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quatro {

// The bytes of a file, or why they cannot be had.
struct FileText {
    std::optional<std::string> text;
    std::string problem;  // the system's reason: "No such file or directory"
};

// Reads the whole of `path`: a file, a device or a pipe. A folder, which
// opens as a file but gives no bytes, is refused.
FileText readWholeFile(const std::filesystem::path& path);

}  // namespace quatro
