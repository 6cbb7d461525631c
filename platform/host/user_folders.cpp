/*
 * Works out per-user folders from environment variables and places the settings file in one. When
 * there is no home or the folder cannot be made, settingsFile writes the reason to `err` and
 * returns an empty path.
 */
#include <system_error>

#include "platform/host/host.hpp"

namespace quatro {

std::optional<std::filesystem::path> desktopFolder(const Environment& environment, const char* variable,
                                                   const std::filesystem::path& underHome) {
    const char* named = environment(variable);
    // A relative value counts as unset: "conf" with HOME=/home/a and `underHome` ".config" gives
    // /home/a/.config.
    if (named != nullptr && std::filesystem::path(named).is_absolute()) return std::filesystem::path(named);
    const char* home = environment("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return std::filesystem::path(home) / underHome;
}

std::filesystem::path settingsFile(std::ostream& err) {
    const std::optional<std::filesystem::path> data = userDataFolder();
    if (!data) {
        err << "quatro: no home folder to keep the settings in; the settings are not kept\n";
        return {};
    }
    const std::filesystem::path folder = *data / "quatro";
    std::error_code error;
    // A folder already there is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        err << "quatro: cannot make the settings' folder " << folder.string() << " (" << error.message()
            << "); the settings are not kept\n";
        return {};
    }
    return folder / "settings.txt";
}

}  // namespace quatro
