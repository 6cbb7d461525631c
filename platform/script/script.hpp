#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/program_time.hpp"

namespace quatro {

// One line of a headless script:
//   time HH:MM:SS  the time of day at which the clock starts (first line only)
//   keys TEXT      queue keys: characters as typed, {Name} for a named key, {{ for "{"
//   wait SECONDS   let the program run that long on its own clock (at most a day)
//   shot FILE      write the screen to a PNG file
//   text           print the screen's text grid
//   tap X Y        a finger on the screen's pixel (X, Y): the keys the screen offers there
//   press LABEL    the on-screen key of that label, if the screen offers one
// Blank lines and lines starting with "#" are skipped; blanks at either end
// of a line, CRLF line ends and a UTF-8 byte-order mark at the start are
// accepted. The waits add up to at most about 146 years.
struct ScriptCommand {
    enum class Kind { keys, wait, shot, text, tap, press };
    Kind kind = Kind::text;
    std::vector<std::string> keys;  // keys
    ProgramTime duration = 0;       // wait
    std::string file;               // shot
    int x = 0;                      // tap, from 0 to 639
    int y = 0;                      // tap, from 0 to 199
    std::string label;              // press
};

// A whole script: its start time, if it sets one, and the commands that run.
struct Script {
    std::optional<double> startTimeOfDay;
    std::vector<ScriptCommand> commands;
};

// Its message names the line, counted from 1.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& what);
};

// Reads the whole script, so that nothing runs when any line is bad.
// Throws ScriptError naming the first line it cannot read, with any word
// of it shown cut short and with its control bytes written out.
Script parseScript(std::string_view text);

// The line (without its end) that parseScript reads back as the command:
// keys named as {Name}, "{" as "{{", characters in UTF-8; a wait to the
// nanosecond. Throws std::invalid_argument for what no line can hold: a wait
// longer than a day, a key that is neither named nor a printable character.
std::string scriptLine(const ScriptCommand& command);
// The time line that starts a script at that time of day (from timeOfDaySeconds).
std::string timeLine(double startTimeOfDay);

}  // namespace quatro
