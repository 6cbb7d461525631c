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
#include "platform/signals/stop_signals.hpp"
#ifdef QUATRO_WINDOW
#include "pictures/game_icon.hpp"
#include "platform/sdl/window_backend.hpp"
#endif
#include "screens/flow.hpp"

namespace {

constexpr std::string_view program = "quatro";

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
            quatro::answerStandardOptions(arguments, program, quatro::programUsage(), std::cout, std::cerr)) {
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
