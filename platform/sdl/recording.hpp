#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock/program_time.hpp"
#include "platform/files/output_file.hpp"
#include "platform/script/script.hpp"

namespace quatro {

// A session in the window written as a script that replays it headless: the
// time of day the clock started at, then each key as it reached the key
// buffer and each screenshot, with waits between them on the program clock.
// Written under a temporary name (see OutputFile), each line with one write,
// and put in place when the session ends. A line that cannot be written
// ends the recording at the line before: it is cut back there, said once on
// stderr, and the game plays on; so cut, it takes the place of no file that
// was there, which stays whole. A stream that a stop cut short ends there,
// said by the program's end.
class Recording {
public:
    // Into `out`, opened for "the recording". Throws std::runtime_error
    // naming the file when it cannot be written.
    Recording(OutputFile out, double startTimeOfDay);

    void keys(ProgramTime at, std::vector<std::string> keys);
    void shot(ProgramTime at, const std::filesystem::path& file);
    // The session ended at `at`: the last wait, and the file put in place.
    void end(ProgramTime at);

private:
    // The waits from the time the lines reach to `at`.
    void reach(ProgramTime at);
    // The waits up to `at`, then the command.
    void write(ProgramTime at, const ScriptCommand& command);
    void writeLine(const std::string& line);

    OutputFile out_;
    bool stopped_ = false;
    ProgramTime written_ = 0;  // the program time the lines written reach
};

}  // namespace quatro
