#include <algorithm>
#include <charconv>
#include <chrono>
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

#include "app/scores_command.hpp"
#include "platform/headless_backend.hpp"
#include "platform/window_backend.hpp"
#include "screens/flow.hpp"

namespace {

constexpr std::string_view usage =
    "Usage:\n"
    "  quatro [--speed F|max]\n"
    "      play in a window\n"
    "  quatro --headless --script FILE [--time HH:MM:SS] [--audio FILE.wav] [--speed F|max]\n"
    "      play under a script, without a window or sound device\n"
    "  quatro scores --level L [MOVES]\n"
    "      the computer's scores of the seven columns after MOVES (column digits)\n"
    "  quatro --help | --version\n"
    "\n"
    "--speed F   the game and its music run F times as fast (2 is twice as fast); max: as fast as it can\n"
    "--time      the time of day at which the clock starts (default 00:00:00)\n"
    "--audio     write what the speaker played to a WAV file\n"
    "\n"
    "Script lines: keys TEXT | wait SECONDS | shot FILE.png | text | # comment\n"
    "  In keys, {Return} {Esc} {Backspace} {Space} {Tab} {Up} {Down} {Left} {Right}\n"
    "  {Home} {End} {PgUp} {PgDn} {Ins} {Del} {F1}...{F10} name keys; {{ types \"{\".\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Speed {
    double factor = 1;
    bool paced = true;
};

struct CommandLine {
    bool headless = false;
    std::string script;
    double startTimeOfDay = 0;
    std::filesystem::path audioFile;
    Speed speed;
};

Speed parseSpeed(std::string_view text) {
    if (text == "max") return {1, false};
    double factor = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), factor);
    // Beyond these bounds the clock's costs would round to nothing or overflow.
    if (error != std::errc{} || end != text.data() + text.size() || !(factor >= 0.01 && factor <= 1000)) {
        throw UsageError("--speed needs a number from 0.01 to 1000, or \"max\"");
    }
    return {factor, true};
}

double parseTimeOfDay(std::string_view text) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    char colon1 = 0;
    char colon2 = 0;
    std::istringstream in{std::string(text)};
    in >> hours >> colon1 >> minutes >> colon2 >> seconds;
    if (!in || in.peek() != EOF || text.size() != 8 || colon1 != ':' || colon2 != ':' || hours < 0 || hours > 23 ||
        minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        throw UsageError("--time needs HH:MM:SS");
    }
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool timeGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 == args.size()) throw UsageError(option + " needs a value");
            return args[++i];
        };
        if (option == "--headless") {
            line.headless = true;
        } else if (option == "--script") {
            line.script = value();
        } else if (option == "--time") {
            line.startTimeOfDay = parseTimeOfDay(value());
            timeGiven = true;
        } else if (option == "--audio") {
            line.audioFile = value();
            if (line.audioFile.empty()) throw UsageError("--audio needs a file name");
        } else if (option == "--speed") {
            line.speed = parseSpeed(value());
        } else {
            throw UsageError("unknown option " + option);
        }
    }
    if (!line.headless && (!line.script.empty() || timeGiven || !line.audioFile.empty())) {
        throw UsageError("--script, --time and --audio go with --headless");
    }
    if (line.headless && line.script.empty()) throw UsageError("--headless needs --script FILE");
    return line;
}

// Pictures lie beside the program.
std::filesystem::path programDirectory(const char* argv0) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
    return std::filesystem::absolute(argv0, error).parent_path();
}

double localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::max(0.0, fraction);
}

void playGame(quatro::Machine& machine) {
    quatro::checkPictures(machine);
    quatro::runGame(machine);
}

// The whole script file; nothing when it cannot be read (a directory opens
// as a file but gives no bytes).
std::optional<std::string> readScript(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), {}};
    if (!file.is_open() || file.bad()) return std::nullopt;
    return text;
}

int runHeadless(const CommandLine& line, const std::filesystem::path& pictures) {
    const std::optional<std::string> script = readScript(line.script);
    if (!script) {
        std::cerr << "quatro: cannot read the script " << line.script << '\n';
        return 2;
    }
    const quatro::HeadlessOptions options{line.startTimeOfDay, line.speed.factor, line.audioFile, {pictures}};
    return quatro::runHeadless(options, *script, playGame, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::cout << usage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "quatro " QUATRO_VERSION "\n";
        return 0;
    }
    if (!args.empty() && args[0] == "scores") {
        return quatro::runScoresCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    CommandLine line;
    try {
        line = parseCommandLine(args);
    } catch (const UsageError& error) {
        std::cerr << "quatro: " << error.what() << " (quatro --help shows the usage)\n";
        return 2;
    }
    const std::filesystem::path pictures = programDirectory(argv[0]);
    if (line.headless) return runHeadless(line, pictures);
    return quatro::runWindow({localTimeOfDay(), line.speed.factor, line.speed.paced, {pictures}}, playGame);
}
