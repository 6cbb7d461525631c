#include "platform/sdl/recording.hpp"

#include <algorithm>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/codepage/codepage.hpp"

namespace quatro {

namespace {

// The longest wait a script line holds.
constexpr ProgramTime longestWait = 86400 * nanosecondsPerSecond;

}  // namespace

Recording::Recording(OutputFile out, double startTimeOfDay) : out_(std::move(out)) {
    // The name as a script line shows a word it refuses: on one line, its control bytes written out.
    writeLine("# A session of quatro; replay it with: quatro --headless --script " +
              readable(out_.file().filename().string(), std::numeric_limits<int>::max()));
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
void Recording::end(ProgramTime at) {
    reach(at + 1);
    try {
        if (stopped_ && out_.replaces()) {
            out_.discard();
        } else {
            out_.commit();
        }
    } catch (const OutputError& error) {
        std::cerr << "quatro: " << error.what() << '\n';
    }
}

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
    if (stopped_) return;
    const std::int64_t whole = out_.size();
    try {
        out_.write(line + '\n');
    } catch (const OutputStopped&) {
        stopped_ = true;
    } catch (const OutputError& error) {
        // Said once; the game plays on without its recording, which ends at its last whole line.
        std::cerr << "quatro: " << error.what() << "; it stops here"
                  << (out_.replaces() ? ", and the file that was there is kept\n" : "\n");
        stopped_ = true;
        try {
            out_.truncate(whole);
        } catch (const OutputError&) {
            // What the disk took of the line stays; the replay names it.
        }
    }
}

}  // namespace quatro
