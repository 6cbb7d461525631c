#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace quatro {

// A file open for reading, closed when it goes. C's files, not C++'s
// streams: the page's program then carries no streams or locales.
using ReadFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Null, with the system's reason in errno, when `path` cannot be opened.
ReadFile openForReading(const std::filesystem::path& path);

// The bytes of a file, or why they cannot be had.
struct FileText {
    std::optional<std::string> text;
    std::string problem;  // the system's reason: "No such file or directory"
};

// Reads the whole of `path`: a file, a device or a pipe, or its first
// `atMost` bytes, however long it is. A folder, which opens as a file but
// gives no bytes, is refused.
FileText readWholeFile(const std::filesystem::path& path, std::size_t atMost = std::numeric_limits<std::size_t>::max());

}  // namespace quatro
