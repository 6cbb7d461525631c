#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/options.hpp"
#include "app/scores_command.hpp"
#include "platform/files/whole_file.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/host/host.hpp"
#include "platform/keyboard/key_names.hpp"
#include "platform/signals/stop_signals.hpp"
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
    "         [--speaker-filter]\n"
    "      play in a window\n"
    "  quatro --headless --script FILE [--time HH:MM:SS] [--audio FILE.wav] [--speed F|max]\n"
    "         [--speaker-filter]\n"
    "      play under a script, without a window or sound device\n"
    "  quatro scores --level L [MOVES]\n"
    "      the computer's scores of the seven columns (see quatro scores --help)\n"
    "\n"
    "In the window:\n"
    "      --fullscreen       start full screen (F11 or Alt+Enter switches)\n"
    "      --scale N          start at N times 320x240, N from 1 to 10 (default 3)\n"
    "      --volume PERCENT   the sound's volume, 0 to 100 (default 100)\n"
    "      --record FILE      write the session as a script that replays it headless\n"
    "Headless:\n"
    "      --headless         no window: the script types the keys\n"
    "      --script FILE      the script to play\n"
    "      --time HH:MM:SS    the time of day the clock starts at, with a fraction of a\n"
    "                         second if wanted (HH:MM:SS.ddd); default: the script's\n"
    "                         time line, else 00:00:00\n"
    "      --audio FILE.wav   write what the speaker played to a WAV file\n"
    "Both:\n"
    "      --speed F|max      the game and its music run F times as fast (0.01 to 1000);\n"
    "                         max: as fast as it can\n"
    "      --speaker-filter   the sound as from the PC's small speaker in its case, not\n"
    "                         the square wave the game made: for headphones\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "An option's value may follow it as the next word or after \"=\": --speed=2.\n"
    "\n"
    "Keys: any key leaves the title; 1 to 5 choose in the menu. In the setup, type a\n"
    "name (up to 10 letters) and Return, then who moves first and Return: C\n"
    "(Computador), J (Jogador) or A (Aleatoriamente); 1, 2 or A with two players.\n"
    "Space moves the level's frame and the cursor under the board, Return chooses,\n"
    "Esc goes back to the menu. In the window, F12 saves the screen as\n"
    "quatro-0001.png, quatro-0002.png, ...; F11 or Alt+Enter switches full screen;\n"
    "Ctrl+M turns the sound off and on; Ctrl+Minus and Ctrl+Plus turn the volume a\n"
    "step of 10% down and up.\n"
    "The window keeps mute, the volume, full screen and its size for next time in\n"
    "~/.local/share/quatro/settings.txt ($XDG_DATA_HOME/quatro/ where that is a\n"
    "full path; %APPDATA%\\quatro\\ on Windows): lines muted=yes|no, volume=0..100,\n"
    "fullscreen=yes|no and window=WIDTHxHEIGHT. --fullscreen, --scale and --volume\n"
    "win for the run they are given to, and are not kept.\n"
    "A finger or a game controller plays too: a tap on the picture; the D-pad and A\n"
    "choose an on-screen key, B is Esc, Start is Return.\n"
    "\n"
    "Script lines: time HH:MM:SS | keys TEXT | wait SECONDS | shot FILE.png | text |\n"
    "  tap X Y (a finger at a pixel) | press LABEL (an on-screen key) | # comment\n";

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

// Pictures lie beside the program in the build, and in the data directory
// relative to it once installed, wherever the install was moved.
std::vector<std::filesystem::path> pictureDirectories(const char* argv0) {
    const std::filesystem::path directory = quatro::programFile(argv0).parent_path();
    return {directory, (directory / QUATRO_PICTURES_FROM_PROGRAM).lexically_normal()};
}

int runHeadless(const quatro::ProgramOptions& line, const quatro::Machine::Options& machine) {
    const quatro::FileText script = quatro::readWholeFile(line.script);
    if (!script.text) {
        std::cerr << "quatro: cannot read the script " << line.script.string() << ": " << script.problem << '\n';
        return 2;
    }
    quatro::HeadlessOptions options{machine, line.audioFile, line.speakerFilter, quatro::checkPictures,
                                    line.startTimeOfDay.has_value()};
    options.machine.startTimeOfDay = line.startTimeOfDay.value_or(0);
    return quatro::runHeadless(options, *script.text, quatro::runProgram, std::cout, std::cerr);
}

#ifdef QUATRO_WINDOW
int runWindow(const quatro::ProgramOptions& line, const quatro::Machine::Options& machine) {
    quatro::WindowOptions options;
    options.machine = machine;
    options.machine.startTimeOfDay = quatro::localTimeOfDay();
    options.paced = line.speed.paced;
    options.video.fullscreen = line.fullscreen;
    options.video.scale = line.scale;
    options.video.icon = [] { return quatro::drawIcon(64); };
    options.volume = line.volume;
    options.recordFile = line.recordFile;
    options.speakerFilter = line.speakerFilter;
    options.settingsFile = quatro::settingsFile(std::cerr);
    options.check = quatro::checkPictures;
    return quatro::runWindow(options, quatro::runProgram);
}
#else
int runWindow(const quatro::ProgramOptions&, const quatro::Machine::Options&) {
    std::cerr << "quatro: this build has no window; play it with --headless --script FILE\n";
    return 2;
}
#endif

int run(const std::vector<std::string>& args, const char* argv0) {
    if (!args.empty() && args[0] == "scores") {
        return quatro::runScoresCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    const quatro::Arguments arguments = quatro::readArguments(args, quatro::programOptionSpecs());
    if (const std::optional<int> status =
            quatro::answerStandardOptions(arguments, program, usage(), std::cout, std::cerr)) {
        return *status;
    }
    quatro::ProgramOptions line;
    try {
        line = quatro::readProgramOptions(arguments);
    } catch (const quatro::UsageError& error) {
        return quatro::usageError(program, error.what(), std::cerr);
    }
    const quatro::Machine::Options machine{0, line.speed.factor, pictureDirectories(argv0)};
    quatro::catchStopSignals();
    return line.headless ? runHeadless(line, machine) : runWindow(line, machine);
}

}  // namespace

int main(int argc, char** argv) {
    return quatro::runHostProgram(argc, argv, [&](const std::vector<std::string>& args) {
        return quatro::closeStandardOutput(program, run(args, argv[0]), std::cerr);
    });
}
