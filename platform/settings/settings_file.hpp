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
    // defaults. No more of it is read than settings take.
    Settings read();
    // The changed settings written over what the file holds now (another
    // run's changes and other versions' settings stay), or the whole of
    // `settings` where it holds none. The file is written whole under a name
    // of its own in the same folder and renamed into place, so that it is
    // always whole. A failure is said once a run.
    void write(const Settings& settings, const ChangedSettings& changed);

private:
    void writeText(const std::string& text);

    std::filesystem::path path_;
    std::ostream& err_;
    bool writeFailed_ = false;
};

}  // namespace quatro
