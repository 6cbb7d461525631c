#pragma once

// What differs between the systems the program runs on: how it is started,
// how a name the user typed becomes a path, where its files go. The rest of the
// program names files by std::filesystem::path and speaks UTF-8.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quatro {

// The path a UTF-8 name spells: the command line's and the scripts' names
// (a narrow string would be read in the system's code page on Windows).
inline std::filesystem::path pathFromUtf8(std::string_view name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// The local time `seconds` after the epoch falls at.
std::tm localTime(std::time_t seconds);

// The running program's own file; `argv0` where the system cannot say.
std::filesystem::path programFile(const char* argv0);

// The folder for screenshots when the current one cannot be written: the
// user's Pictures\Quatro on Windows (the game installed under Program
// Files); none elsewhere.
std::optional<std::filesystem::path> fallbackScreenshotFolder();

// Reads an environment variable: its value, or null when it is unset.
using Environment = std::function<const char*(const char*)>;

// A user's folder by the desktop's conventions (XDG): the folder the
// variable names when that is an absolute path, else `underHome` in the home
// folder (an empty or relative value is ignored); none without a home
// (HOME unset or empty).
std::optional<std::filesystem::path> desktopFolder(const Environment& environment, const char* variable,
                                                   const std::filesystem::path& underHome);

// The user's folder for programs' data: %APPDATA% on Windows, elsewhere
// $XDG_DATA_HOME, else ~/.local/share (desktopFolder); none without a home.
std::optional<std::filesystem::path> userDataFolder();

// The file the player's settings are kept in: quatro/settings.txt in the
// user's data folder, which is made if need be. Empty when there is no such
// folder or it cannot be made, which is said on `err` in one line.
std::filesystem::path settingsFile(std::ostream& err);

// Whether standard error goes to a terminal that a person reads.
bool standardErrorIsTerminal();

// Runs `program` with the command line's arguments after the program's
// name, in UTF-8, and returns its status. On Windows the program has no
// console of its own: its output goes to the console it was started from,
// if any, in UTF-8 and without newline translation, and when there is none
// a failure's messages are shown in a message box.
int runHostProgram(int argc, char** argv, const std::function<int(const std::vector<std::string>&)>& program);

}  // namespace quatro
