#include "platform/settings/settings_file.hpp"

#include <optional>
#include <string>
#include <system_error>

#include "platform/files/output_file.hpp"
#include "platform/files/whole_file.hpp"

namespace quatro {

namespace {

// Only a regular file holds settings; anything else at the name is left as
// it is. Of a longer text than settings take, no more than a byte past it.
FileText readSettingsText(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) && !error) return {std::nullopt, "not a regular file"};
    return readWholeFile(path, largestSettingsText + 1);
}

}  // namespace

Settings SettingsFile::read() {
    std::error_code error;
    if (std::filesystem::symlink_status(path_, error).type() == std::filesystem::file_type::not_found) return {};
    const FileText file = readSettingsText(path_);
    std::string warning;
    if (!file.text) {
        err_ << "quatro: cannot read the settings file " << path_.string() << " (" << file.problem
             << "); starting from the defaults and writing it afresh\n";
    } else if (const auto settings = storedSettings(*file.text, "the settings file " + path_.string(), warning)) {
        return *settings;
    } else {
        err_ << warning;
    }
    writeText(settingsText({}));
    return {};
}

void SettingsFile::write(const Settings& settings, const ChangedSettings& changed) {
    const FileText now = readSettingsText(path_);
    const bool holdsSettings = now.text && readSettings(*now.text).problem.empty();
    writeText(holdsSettings ? mergedSettingsText(*now.text, settings, changed) : settingsText(settings));
}

void SettingsFile::writeText(const std::string& text) {
    std::string problem;
    std::error_code error;
    const auto type = std::filesystem::status(path_, error).type();
    // Anything else at the name (a folder, a pipe, a device) stays as it is.
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
        problem = path_.string() + ": cannot write the settings: not a regular file";
    } else {
        try {
            OutputFile file(path_, "the settings");
            file.write(text);
            file.commit();
        } catch (const OutputError& failed) {
            problem = failed.what();
        }
    }
    if (problem.empty() || writeFailed_) return;
    writeFailed_ = true;
    err_ << "quatro: " << problem << "; the settings are not kept\n";
}

}  // namespace quatro
