#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_time.hpp"

namespace quatro {

// The keys that typing a UTF-8 text gives: one key per character, as the
// keyboard holds it (a byte of code page 860). Characters that the code page
// lacks, and bytes that are not UTF-8, give no key and are counted in `dropped`.
struct TypedText {
    std::vector<std::string> keys;
    int dropped = 0;
};
TypedText typeText(std::string_view utf8);

// One line of a headless script:
//   keys TEXT      queue keys: characters as typed, {Name} for a named key, {{ for "{"
//   wait SECONDS   let the program run that long on its own clock (at most a day)
//   shot FILE      write the screen to a PNG file
//   text           print the screen's text grid
// Blank lines and lines starting with "#" are skipped; blanks at either end
// of a line, CRLF line ends and a UTF-8 byte-order mark at the start are
// accepted. The waits add up to at most about 146 years.
struct ScriptCommand {
    enum class Kind { keys, wait, shot, text };
    Kind kind = Kind::text;
    int line = 0;                   // from 1
    std::vector<std::string> keys;  // keys
    ProgramTime duration = 0;       // wait
    std::string file;               // shot
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& what);
    int line() const { return line_; }

private:
    int line_;
};

// Reads the whole script, so that nothing runs when any line is bad.
// Throws ScriptError naming the first line it cannot read, with any word
// of it shown cut short and with its control bytes written out.
std::vector<ScriptCommand> parseScript(std::string_view text);

}  // namespace quatro
