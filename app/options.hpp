#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/command_line.hpp"

namespace quatro {

// The options of both programs: the command line's, and the page's, which
// the page hands over from its address as the same words.

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Speed {
    double factor = 1;
    // False for "max": the work is not held back to real time.
    bool paced = true;
};

// "--speed": a factor from 0.01 to 1000, or "max". Throws UsageError, its
// message naming the option as `shown` ("--speed", or the page's "?speed=").
Speed parseSpeed(std::string_view text, std::string_view shown);
// "--time": HH:MM:SS, as seconds since midnight. Throws UsageError, as parseSpeed.
double parseTimeOption(std::string_view text, std::string_view shown);
// Seconds since midnight, local time, now, in whole nanoseconds (see
// timeOfDaySeconds), so that a recording writes it exactly.
double localTimeOfDay();

// The command line's options, as the program runs them.
struct ProgramOptions {
    bool headless = false;
    std::filesystem::path script;
    std::optional<double> startTimeOfDay;  // --time
    std::filesystem::path audioFile;
    Speed speed;
    bool fullscreen = false;
    std::optional<int> scale;  // the window's own when not given
    std::optional<int> volume;
    std::filesystem::path recordFile;
    bool speakerFilter = false;       // the sound as from a small speaker in its case
    std::optional<std::string> host;  // --host, with where to listen ("" for the default)
    std::filesystem::path site;       // --site: the page the host serves; empty: found
    std::string join;                 // --join's link; empty: none
};

// What the command line takes, besides the scores command.
std::span<const OptionSpec> programOptionSpecs();
// What --help shows: the options, the keys, and the script's lines and key names.
std::string programUsage();
// Each option's value, and the rules between them. Throws UsageError.
ProgramOptions readProgramOptions(const Arguments& arguments);

// The page's options: the clock's start (by default the time of day now),
// the speed, and the speaker filter ("?speaker-filter=on" or "off").
struct PageOptions {
    std::optional<double> startTimeOfDay;
    Speed speed;
    bool speakerFilter = false;
    std::string join;  // the host's link, the page its partner; empty: none
};

std::span<const OptionSpec> pageOptionSpecs();
// The page's options, handed over as the command line's words, the last of
// each counting. Throws UsageError naming them as the address does: "?speed=".
PageOptions readPageOptions(const Arguments& arguments);

}  // namespace quatro
