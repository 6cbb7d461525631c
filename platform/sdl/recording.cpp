#include "platform/sdl/recording.hpp"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace quatro {

namespace {

// The longest wait a script line holds.
constexpr ProgramTime longestWait = 86400 * nanosecondsPerSecond;

}  // namespace

Recording::Recording(const std::filesystem::path& file, double startTimeOfDay)
    : file_(file), out_(file, std::ios::binary) {
    if (!out_) throw std::runtime_error(file.string() + ": cannot write the recording");
    writeLine("# A session of quatro; replay it with: quatro --headless --script " + file.filename().string());
    writeLine(timeLine(startTimeOfDay));
}

void Recording::keys(ProgramTime at, std::vector<std::string> keys) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::keys;
    command.keys = std::move(keys);
    write(at, command);
}

void Recording::shot(ProgramTime at, const std::filesystem::path& file) {
    ScriptCommand command;
    command.kind = ScriptCommand::Kind::shot;
    command.file = file.string();
    write(at, command);
}

// Just past the end, so that a replay lets the game finish what it was
// doing: a game that ended itself ends itself in the replay too.
void Recording::end(ProgramTime at) { reach(at + 1); }

void Recording::reach(ProgramTime at) {
    ScriptCommand wait;
    wait.kind = ScriptCommand::Kind::wait;
    while (at > written_) {
        wait.duration = std::min(at - written_, longestWait);
        written_ += wait.duration;
        writeLine(scriptLine(wait));
    }
}

void Recording::write(ProgramTime at, const ScriptCommand& command) {
    reach(at);
    writeLine(scriptLine(command));
}

void Recording::writeLine(const std::string& line) {
    if (!out_.is_open()) return;
    out_ << line << '\n' << std::flush;
    if (!out_) {
        // Said once; the game plays on without its recording.
        std::cerr << "quatro: " << file_.string() << ": cannot write the recording; it stops here\n";
        out_.close();
    }
}

}  // namespace quatro
