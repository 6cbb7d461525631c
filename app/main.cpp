#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.hpp"
#include "app/scores_command.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/keyboard/key_names.hpp"
#ifdef QUATRO_WINDOW
#include "platform/sdl/window_backend.hpp"
#endif
#include "screens/flow.hpp"

namespace {

constexpr std::string_view usageHead =
    "Usage:\n"
    "  quatro [--speed F|max]\n"
    "      play in a window\n"
    "  quatro --headless --script FILE [--time HH:MM:SS] [--audio FILE.wav] [--speed F|max]\n"
    "      play under a script, without a window or sound device\n"
    "  quatro scores --level L [MOVES]\n"
    "      the computer's scores of the seven columns after MOVES (column digits)\n"
    "  quatro --help | --version\n"
    "\n"
    "--speed F   the game runs F times as fast (2 is twice as fast); max: as fast as it can\n"
    "--time      the time of day at which the clock starts (default 00:00:00)\n"
    "--audio     write what the speaker played to a WAV file\n"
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

struct CommandLine {
    bool headless = false;
    std::string script;
    double startTimeOfDay = 0;
    bool timeGiven = false;
    std::filesystem::path audioFile;
    quatro::Speed speed;
};

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 == args.size()) throw quatro::UsageError(option + " needs a value");
            return args[++i];
        };
        if (option == "--headless") {
            line.headless = true;
        } else if (option == "--script") {
            line.script = value();
        } else if (option == "--time") {
            line.startTimeOfDay = quatro::parseTimeOption(value());
            line.timeGiven = true;
        } else if (option == "--audio") {
            line.audioFile = value();
        } else if (option == "--speed") {
            line.speed = quatro::parseSpeed(value());
        } else {
            throw quatro::UsageError("unknown option " + option);
        }
    }
    if (!line.headless && (!line.script.empty() || line.timeGiven || !line.audioFile.empty())) {
        throw quatro::UsageError("--script, --time and --audio go with --headless");
    }
    if (line.headless && line.script.empty()) throw quatro::UsageError("--headless needs --script FILE");
    return line;
}

// Pictures lie beside the program.
std::filesystem::path programDirectory(const char* argv0) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
    return std::filesystem::absolute(argv0, error).parent_path();
}

int runHeadless(const CommandLine& line, const std::filesystem::path& pictures) {
    std::ifstream file(line.script, std::ios::binary);
    std::ostringstream script;
    script << file.rdbuf();
    if (!file) {
        std::cerr << "quatro: cannot read the script " << line.script << '\n';
        return 2;
    }
    const quatro::HeadlessOptions options{
        {line.startTimeOfDay, line.speed.factor, {pictures}}, line.audioFile, line.timeGiven};
    return quatro::runHeadless(options, script.str(), quatro::runProgram, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") {
        std::cout << usage();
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
    } catch (const quatro::UsageError& error) {
        std::cerr << "quatro: " << error.what() << "\n\n" << usage();
        return 2;
    }
    const std::filesystem::path pictures = programDirectory(argv[0]);
    if (line.headless) return runHeadless(line, pictures);
#ifdef QUATRO_WINDOW
    return quatro::runWindow({{quatro::localTimeOfDay(), line.speed.factor, {pictures}}, line.speed.paced},
                             quatro::runProgram);
#else
    std::cerr << "quatro: this build has no window; play it with --headless --script FILE\n";
    return 2;
#endif
}
