#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/program.hpp"
#include "app/scores_command.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/host/host.hpp"
#include "platform/keyboard/key_names.hpp"
#ifdef QUATRO_WINDOW
#include "pictures/game_icon.hpp"
#include "platform/sdl/window_backend.hpp"
#endif
#include "screens/flow.hpp"

namespace {

constexpr std::string_view program = "quatro";

constexpr std::string_view usageHead =
    "Usage:\n"
    "  quatro [--fullscreen] [--scale N] [--volume PERCENT] [--record FILE] [--speed F|max]\n"
    "      play in a window\n"
    "  quatro --headless --script FILE [--time HH:MM:SS] [--audio FILE.wav] [--speed F|max]\n"
    "      play under a script, without a window or sound device\n"
    "  quatro scores --level L [MOVES]\n"
    "      the computer's scores of the seven columns (see quatro scores --help)\n"
    "\n"
    "In the window:\n"
    "      --fullscreen       start full screen (F11 or Alt+Enter switches)\n"
    "      --scale N          start at N times 320x240, N from 1 to 10 (default 3)\n"
    "      --volume PERCENT   the sound's volume, 0 to 100 (default 100); Ctrl+M mutes\n"
    "      --record FILE      write the session as a script that replays it headless;\n"
    "                         F12 saves the screen as quatro-0001.png, quatro-0002.png, ...\n"
    "Headless:\n"
    "      --headless         no window: the script types the keys\n"
    "      --script FILE      the script to play\n"
    "      --time HH:MM:SS    the time of day the clock starts at (default: the script's\n"
    "                         time line, else 00:00:00)\n"
    "      --audio FILE.wav   write what the speaker played to a WAV file\n"
    "Both:\n"
    "      --speed F|max      the game and its music run F times as fast (0.01 to 1000);\n"
    "                         max: as fast as it can\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "An option's value may follow it as the next word or after \"=\": --speed=2.\n"
    "\n"
    "Script lines: time HH:MM:SS | keys TEXT | wait SECONDS | shot FILE.png | text | # comment\n";

// The usage, with the names of the keys a script can type.
std::string usage() {
    std::string text(usageHead);
    std::string line = "  In keys,";
    for (const quatro::NamedKey& named : quatro::namedKeys()) {
        const std::string word = " {" + std::string(named.name) + "}";
        if (line.size() + word.size() > 78) {
            text += line + '\n';
            line = " ";
        }
        line += word;
    }
    return text + line + " name keys; {{ types \"{\".\n";
}

constexpr quatro::OptionSpec programOptions[] = {
    quatro::helpOption, quatro::versionOption, {"headless"},        {"script", 0, true},
    {"time", 0, true},  {"audio", 0, true},    {"speed", 0, true},  {"fullscreen"},
    {"scale", 0, true}, {"volume", 0, true},   {"record", 0, true},
};

struct CommandLine {
    bool headless = false;
    std::filesystem::path script;
    std::optional<double> startTimeOfDay;  // --time
    std::filesystem::path audioFile;
    quatro::Speed speed;
    bool fullscreen = false;
    std::optional<int> scale;  // the window's own when not given
    std::optional<int> volume;
    std::filesystem::path recordFile;
};

int parseWholeNumber(std::string_view text, std::string_view option, int low, int high) {
    const std::optional<int> number = quatro::wholeNumber(text, low, high);
    if (!number) {
        throw quatro::UsageError(std::string(option) + " needs a whole number from " + std::to_string(low) + " to " +
                                 std::to_string(high));
    }
    return *number;
}

CommandLine interpret(const quatro::Arguments& arguments) {
    if (!arguments.operands.empty())
        throw quatro::UsageError("unexpected argument '" + arguments.operands.front() + "'");
    CommandLine line;
    const auto given = [&](std::string_view name) { return arguments.value(name); };
    line.headless = arguments.has("headless");
    if (const auto script = given("script")) line.script = quatro::pathFromUtf8(*script);
    if (const auto time = given("time")) line.startTimeOfDay = quatro::parseTimeOption(*time);
    if (const auto audio = given("audio")) {
        if (audio->empty()) throw quatro::UsageError("--audio needs a file name");
        line.audioFile = quatro::pathFromUtf8(*audio);
    }
    if (const auto speed = given("speed")) line.speed = quatro::parseSpeed(*speed);
    line.fullscreen = arguments.has("fullscreen");
    if (const auto scale = given("scale")) line.scale = parseWholeNumber(*scale, "--scale", 1, 10);
    if (const auto volume = given("volume")) line.volume = parseWholeNumber(*volume, "--volume", 0, 100);
    if (const auto record = given("record")) {
        if (record->empty()) throw quatro::UsageError("--record needs a file name");
        line.recordFile = quatro::pathFromUtf8(*record);
    }
    const bool headlessOptions = arguments.has("script") || arguments.has("time") || arguments.has("audio");
    const bool windowOptions =
        arguments.has("fullscreen") || arguments.has("scale") || arguments.has("volume") || arguments.has("record");
    if (!line.headless && headlessOptions) throw quatro::UsageError("--script, --time and --audio go with --headless");
    if (line.headless && windowOptions) {
        throw quatro::UsageError("--fullscreen, --scale, --volume and --record go with the window, not --headless");
    }
    if (line.headless && line.script.empty()) throw quatro::UsageError("--headless needs --script FILE");
    // The replay runs at the game's own speed; pacing alone changes nothing in it.
    if (!line.recordFile.empty() && line.speed.factor != 1) {
        throw quatro::UsageError("--record needs the game's own speed: leave out --speed, or give --speed max");
    }
    return line;
}

// Pictures lie beside the program in the build, and in the data directory
// relative to it once installed, wherever the install was moved.
std::vector<std::filesystem::path> pictureDirectories(const char* argv0) {
    const std::filesystem::path directory = quatro::programFile(argv0).parent_path();
    return {directory, (directory / QUATRO_PICTURES_FROM_PROGRAM).lexically_normal()};
}

// The whole script file; nothing when it cannot be read (a directory opens
// as a file but gives no bytes).
std::optional<std::string> readScript(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), {}};
    if (!file.is_open() || file.bad()) return std::nullopt;
    return text;
}

int runHeadless(const CommandLine& line, const quatro::Machine::Options& machine) {
    const std::optional<std::string> script = readScript(line.script);
    if (!script) {
        std::cerr << "quatro: cannot read the script " << line.script.string() << '\n';
        return 2;
    }
    quatro::HeadlessOptions options{machine, line.audioFile, line.startTimeOfDay.has_value()};
    options.machine.startTimeOfDay = line.startTimeOfDay.value_or(0);
    return quatro::runHeadless(options, *script, quatro::runProgram, std::cout, std::cerr);
}

#ifdef QUATRO_WINDOW
int runWindow(const CommandLine& line, const quatro::Machine::Options& machine) {
    quatro::WindowOptions options;
    options.machine = machine;
    options.machine.startTimeOfDay = quatro::localTimeOfDay();
    options.paced = line.speed.paced;
    options.video.fullscreen = line.fullscreen;
    options.video.scale = line.scale.value_or(options.video.scale);
    options.video.icon = quatro::drawIcon(64);
    options.volume = line.volume.value_or(options.volume);
    options.recordFile = line.recordFile;
    return quatro::runWindow(options, quatro::runProgram);
}
#else
int runWindow(const CommandLine&, const quatro::Machine::Options&) {
    std::cerr << "quatro: this build has no window; play it with --headless --script FILE\n";
    return 2;
}
#endif

int run(const std::vector<std::string>& args, const char* argv0) {
    if (!args.empty() && args[0] == "scores") {
        return quatro::runScoresCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    const quatro::Arguments arguments = quatro::readArguments(args, programOptions);
    if (const std::optional<int> status =
            quatro::answerStandardOptions(arguments, program, usage(), std::cout, std::cerr)) {
        return *status;
    }
    CommandLine line;
    try {
        line = interpret(arguments);
    } catch (const quatro::UsageError& error) {
        return quatro::usageError(program, error.what(), std::cerr);
    }
    const quatro::Machine::Options machine{0, line.speed.factor, pictureDirectories(argv0)};
    return line.headless ? runHeadless(line, machine) : runWindow(line, machine);
}

}  // namespace

int main(int argc, char** argv) {
    return quatro::runHostProgram(argc, argv, [&](const std::vector<std::string>& args) { return run(args, argv[0]); });
}
