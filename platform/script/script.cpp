/*
 * Reads headless scripts into commands and writes commands back as script lines. Going in,
 * parseScript splits the text, keeps a time line for the script itself and gives the other lines
 * to parseLine, which leaves keys, waits and taps to their own parsers; faults come out as
 * ScriptError with the line number. Going out, scriptLine builds one line through writtenKey and
 * writtenSeconds, which throw std::invalid_argument for values outside what they can write. Both
 * directions share the limit on a wait and the table of key names, so a change to the syntax on
 * one side has to be matched on the other.
 */
#include "platform/script/script.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/clock/time_of_day.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/keyboard/key_names.hpp"
#include "platform/keyboard/keyboard.hpp"
#include "platform/keyboard/typed_text.hpp"
#include "platform/numbers/number_text.hpp"

namespace quatro {

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative there, count as
// below 0x20, and make every file name with an accented letter in UTF-8 fail.
bool isControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// A "}" outside a name is an ordinary character: x}{Esc} gives x, "}" and Esc. Braces only matter
// from an opening one on.
std::vector<std::string> parseKeys(std::string_view text, int line) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t brace = text.find('{', at);
        const TypedText typed = typeText(text.substr(at, brace - at));
        if (typed.dropped > 0) throw ScriptError(line, "a character that cannot be typed");
        keys.insert(keys.end(), typed.keys.begin(), typed.keys.end());
        if (brace == std::string_view::npos) break;
        // Tested ahead of the name, since "{{" would otherwise open a name beginning with a brace.
        // Skipping both characters keeps the second from being read again.
        if (text.substr(brace, 2) == "{{") {
            keys.emplace_back("{");
            at = brace + 2;
            continue;
        }
        const std::size_t close = text.find('}', brace);
        if (close == std::string_view::npos) throw ScriptError(line, "\"{\" without \"}\" (write \"{{\" for a \"{\")");
        const std::string_view name = text.substr(brace + 1, close - brace - 1);
        const NamedKey* named = findNamedKey(name);
        if (named == nullptr) throw ScriptError(line, "unknown key {" + readable(name) + "}");
        keys.push_back(named->key);
        at = close + 1;
    }
    if (keys.empty()) throw ScriptError(line, "no keys");
    return keys;
}

// Bounded so that the program clock, in nanoseconds, cannot overflow: a wait
// lasts at most a day, and the waits add up to at most half of what the clock
// holds (about 146 years), which leaves the game room to run past the last.
constexpr double longestWait = 86400;
constexpr ProgramTime longestScript = std::numeric_limits<ProgramTime>::max() / 2;

// The reverse of parseKeys for one key. Names are tried first, so a key that has one is written by
// it even if it is a single byte, such as a control code that would be refused further down.
std::string writtenKey(const std::string& key) {
    if (const NamedKey* named = findNamedKeyFor(key)) return "{" + std::string(named->name) + "}";
    // Written singly, the brace would be read back as the start of a name.
    if (key == "{") return "{{";
    const auto code = static_cast<unsigned char>(key::code(key));
    if (key.size() != 1 || code < 0x20 || code == 0x7F) throw std::invalid_argument("a key no script line can hold");
    return cp860ToUtf8(key);
}

// Seconds to the nanosecond, without trailing zeros.
std::string writtenSeconds(ProgramTime duration) {
    // Checked before formatting: a negative duration would also give a negative remainder and put
    // a minus sign after the point. The longest text, 86400.000000000, fits the buffer easily.
    if (duration < 0 || duration > fromSeconds(longestWait)) {
        throw std::invalid_argument("a wait no script line can hold");
    }
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(duration / nanosecondsPerSecond),
                  static_cast<long long>(duration % nanosecondsPerSecond));
    std::string seconds = text;
    // The point stops the stripping, so zeros of the whole part stay: 1.500000000 becomes 1.5, and
    // 10.000000000 becomes "10." and then 10.
    seconds.erase(seconds.find_last_not_of('0') + 1);
    if (seconds.back() == '.') seconds.pop_back();
    return seconds;
}

ProgramTime parseSeconds(std::string_view text, int line) {
    const std::optional<double> seconds = parseNumber(text);
    if (!seconds || *seconds < 0 || *seconds > longestWait) {
        throw ScriptError(line, "wait needs a number of seconds from 0 to 86400");
    }
    return fromSeconds(*seconds);
}

// A whole number from 0 to below `limit`.
std::optional<int> parseCoordinate(std::string_view text, int limit) {
    const std::optional<double> value = parseNumber(text);
    // The limit itself is excluded, so 639 is the last X and 199 the last Y. Comparing with floor
    // refuses fractions such as 2.5 instead of rounding them to a neighbouring pixel.
    if (!value || *value < 0 || *value >= limit || *value != std::floor(*value)) return std::nullopt;
    return static_cast<int>(*value);
}

// Both widths of the screen are taken, so that a script reads without the game.
constexpr int widestScreen = 640;
constexpr int screenHeight = 200;

// Splits at the first space. With no space there is no Y, and the same message covers a missing,
// malformed or outlying coordinate; the command is changed only once both are good.
void parseTap(std::string_view argument, ScriptCommand& command, int line) {
    const std::size_t space = argument.find(' ');
    const auto x = parseCoordinate(argument.substr(0, space), widestScreen);
    const auto y =
        space == std::string_view::npos ? std::nullopt : parseCoordinate(argument.substr(space + 1), screenHeight);
    if (!x || !y) throw ScriptError(line, "tap needs X from 0 to 639 and Y from 0 to 199");
    command.x = *x;
    command.y = *y;
}

ScriptCommand parseLine(std::string_view text, int line) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    const std::string_view argument = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    ScriptCommand command;
    if (word == "keys") {
        command.kind = ScriptCommand::Kind::keys;
        command.keys = parseKeys(argument, line);
    } else if (word == "wait") {
        command.kind = ScriptCommand::Kind::wait;
        command.duration = parseSeconds(argument, line);
    } else if (word == "shot") {
        if (argument.empty()) throw ScriptError(line, "shot needs a file name");
        // parseScript trims blanks only at the ends of a line, so a tab inside the name gets as
        // far as this.
        if (std::any_of(argument.begin(), argument.end(), isControlByte)) {
            throw ScriptError(line,
                              "shot needs a file name without control characters, not \"" + readable(argument) + "\"");
        }
        command.kind = ScriptCommand::Kind::shot;
        command.file = std::string(argument);
    } else if (word == "tap") {
        command.kind = ScriptCommand::Kind::tap;
        parseTap(argument, command, line);
    } else if (word == "press") {
        if (argument.empty()) throw ScriptError(line, "press needs the label of an on-screen key");
        command.kind = ScriptCommand::Kind::press;
        command.label = std::string(argument);
    } else if (word == "text") {
        if (space != std::string_view::npos) throw ScriptError(line, "text takes nothing after it");
        command.kind = ScriptCommand::Kind::text;
    } else {
        throw ScriptError(line, "unknown command \"" + readable(word) + "\"");
    }
    return command;
}

}  // namespace

ScriptError::ScriptError(int line, const std::string& what)
    : std::runtime_error("script line " + std::to_string(line) + ": " + what) {}

std::string scriptLine(const ScriptCommand& command) {
    switch (command.kind) {
        case ScriptCommand::Kind::keys: {
            std::string line = "keys ";
            for (const std::string& key : command.keys) line += writtenKey(key);
            return line;
        }
        case ScriptCommand::Kind::wait: return "wait " + writtenSeconds(command.duration);
        case ScriptCommand::Kind::shot: return "shot " + command.file;
        case ScriptCommand::Kind::tap: return "tap " + std::to_string(command.x) + " " + std::to_string(command.y);
        case ScriptCommand::Kind::press: return "press " + command.label;
        case ScriptCommand::Kind::text: break;
    }
    return "text";
}

std::string timeLine(double startTimeOfDay) { return "time " + formatTimeOfDay(startTimeOfDay); }

// The start time is kept apart from the commands because it is a setting of the whole script, not
// something that runs in its turn.
Script parseScript(std::string_view text) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    Script script;
    ProgramTime waited = 0;
    int line = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view content = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines and remarks are skipped, so that messages give the line's
        // place in the file.
        ++line;
        // Blanks at either end, and the CR of a CRLF line end, are not part of the line.
        const std::size_t first = content.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || content[first] == '#') continue;
        content = content.substr(first, content.find_last_not_of(" \t\r") + 1 - first);
        // A bare "time" has lost its trailing blanks by now, misses this prefix and is reported by
        // parseLine as an unknown command.
        if (content.starts_with("time ")) {
            const std::optional<double> time = parseTimeOfDay(content.substr(5));
            if (!time) throw ScriptError(line, "time needs HH:MM:SS");
            // A time line adds no command, so a second one directly after the first is noticed
            // only through startTimeOfDay.
            if (!script.commands.empty() || script.startTimeOfDay) {
                throw ScriptError(line, "time goes once, before the other commands");
            }
            script.startTimeOfDay = time;
            continue;
        }
        const ScriptCommand& command = script.commands.emplace_back(parseLine(content, line));
        // Each command adds at most a day and the sum is checked every time, so it cannot overflow
        // before the limit catches it.
        waited += command.duration;
        if (waited > longestScript) throw ScriptError(line, "the waits add up to more than 146 years");
    }
    return script;
}

}  // namespace quatro
