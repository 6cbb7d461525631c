#pragma once

#include <filesystem>
#include <ostream>

#include "platform/settings/settings.hpp"

namespace quatro {

// The settings in a text file of their own (see settingsText). Problems are
// said on `err`, each in one line, and never stop the game.
class SettingsFile {
public:
    SettingsFile(std::filesystem::path path, std::ostream& err) : path_(std::move(path)), err_(err) {}

    const std::filesystem::path& path() const { return path_; }
    // What the file holds; the defaults when there is no file. A file that
    // cannot be read, or is damaged, is said and written afresh with the
    // defaults.
    Settings read();
    // The whole file, written under a name of its own in the same folder and
    // renamed into place, so that the file is always whole. A failure is said
    // once a run.
    void write(const Settings& settings);

private:
    std::filesystem::path path_;
    std::ostream& err_;
    bool writeFailed_ = false;
};

}  // namespace quatro
