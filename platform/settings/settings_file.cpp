#include "platform/settings/settings_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

namespace quatro {

namespace {

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::string narrow(mode);
    return _wfopen(path.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::string reason(int error) { return std::generic_category().message(error); }

// The file's bytes, or why they cannot be had.
struct FileText {
    std::optional<std::string> text;
    std::string problem;
};

FileText readWhole(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) return {std::nullopt, error.message()};
    if (!std::filesystem::is_regular_file(status)) return {std::nullopt, "not a regular file"};
    std::FILE* file = openFile(path, "rb");
    if (file == nullptr) return {std::nullopt, reason(errno)};
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    if (failed) return {std::nullopt, reason(readError)};
    return {std::move(text), {}};
}

// A name beside `path` that no file has yet, created empty and open for
// writing; nullptr when none can be.
std::FILE* createBeside(const std::filesystem::path& path, std::filesystem::path& created) {
    for (int attempt = 1; attempt <= 100; ++attempt) {
        created = path;
        created += ".new" + (attempt == 1 ? std::string{} : std::to_string(attempt));
        // "x": never a file that is there already.
        if (std::FILE* file = openFile(created, "wbx")) return file;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace

Settings SettingsFile::read() {
    std::error_code error;
    if (std::filesystem::symlink_status(path_, error).type() == std::filesystem::file_type::not_found) return {};
    const FileText file = readWhole(path_);
    if (!file.text) {
        err_ << "quatro: cannot read the settings file " << path_.string() << " (" << file.problem
             << "); starting from the defaults and writing it afresh\n";
    } else {
        const SettingsRead read = readSettings(*file.text);
        if (read.problem.empty()) return read.settings;
        err_ << "quatro: the settings file " << path_.string() << " is damaged (" << read.problem
             << "); starting from the defaults and writing it afresh\n";
    }
    write({});
    return {};
}

void SettingsFile::write(const Settings& settings) {
    const std::string text = settingsText(settings);
    std::filesystem::path temporary;
    std::FILE* file = createBeside(path_, temporary);
    std::string problem;
    if (file == nullptr) {
        problem = reason(errno);
    } else {
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
        const int writeError = errno;
        const bool closed = std::fclose(file) == 0;
        std::error_code error;
        if (!written || !closed) {
            problem = reason(written ? errno : writeError);
        } else {
            std::filesystem::rename(temporary, path_, error);
            if (error) problem = error.message();
        }
        if (!problem.empty()) std::filesystem::remove(temporary, error);
    }
    if (problem.empty() || writeFailed_) return;
    writeFailed_ = true;
    err_ << "quatro: cannot write the settings file " << path_.string() << " (" << problem
         << "); the settings are not kept\n";
}

}  // namespace quatro
