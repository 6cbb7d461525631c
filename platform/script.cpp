/*
 * Turns the text of a headless script into a list of commands. parseScript cuts the text into
 * lines and hands each one that is neither blank nor a remark to parseLine, which picks the
 * command by its first word and passes the rest to parseKeys or parseSeconds where the command
 * needs it. typeText converts the stretches between braces for parseKeys. The line number travels
 * down with the text so that a fault at any depth can be thrown as a ScriptError naming it, and
 * the commands gathered so far are then lost.
 */
#include "platform/script.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/backend.hpp"
#include "platform/codepage.hpp"
#include "platform/keyboard.hpp"

namespace quatro {

namespace {

struct NamedKey {
    std::string_view name;
    std::string key;
};

// Built on the first call and kept for the rest of the run, so later lookups only search the list.
const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> keys = [] {
        std::vector<NamedKey> list{
            {"Return", std::string(1, key::enter)},
            {"Esc", std::string(1, key::escape)},
            {"Backspace", std::string(1, key::backspace)},
            {"Space", std::string(1, key::space)},
            {"Tab", std::string(1, '\t')},
            {"Up", key::extended(key::up)},
            {"Down", key::extended(key::down)},
            {"Left", key::extended(key::left)},
            {"Right", key::extended(key::right)},
            {"Home", key::extended(key::home)},
            {"End", key::extended(key::end)},
            {"PgUp", key::extended(key::pageUp)},
            {"PgDn", key::extended(key::pageDown)},
            {"Ins", key::extended(key::insert)},
            {"Del", key::extended(key::del)},
        };
        static constexpr std::array<std::string_view, 10> functionKeys{"F1", "F2", "F3", "F4", "F5",
                                                                       "F6", "F7", "F8", "F9", "F10"};
        // The codes from key::f1 on are taken to be consecutive: "F10" is at i = 9 and gets
        // key::f1 + 9.
        for (std::size_t i = 0; i < functionKeys.size(); ++i) {
            list.push_back({functionKeys[i], key::extended(static_cast<char>(key::f1 + static_cast<int>(i)))});
        }
        return list;
    }();
    return keys;
}

// Alternates between plain stretches and braces, with `at` just past what has been read. For
// ab{{{Up} the first brace is at 2, giving a and b, then "{{" gives "{" and moves `at` to 4; the
// name runs from 5 to 6, so the last key is Up.
std::vector<std::string> parseKeys(std::string_view text, int line) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t brace = text.find('{', at);
        // Without a further brace, brace is npos and the length exceeds what is left; substr then
        // stops at the end of the text.
        const TypedText typed = typeText(text.substr(at, brace - at));
        if (typed.dropped > 0) throw ScriptError(line, "a character that cannot be typed");
        keys.insert(keys.end(), typed.keys.begin(), typed.keys.end());
        if (brace == std::string_view::npos) break;
        // Has to come before the search for "}", or the second brace would be read as the start of
        // a key name.
        if (text.substr(brace, 2) == "{{") {
            keys.emplace_back("{");
            at = brace + 2;
            continue;
        }
        const std::size_t close = text.find('}', brace);
        if (close == std::string_view::npos) throw ScriptError(line, "\"{\" without \"}\" (write \"{{\" for a \"{\")");
        const std::string_view name = text.substr(brace + 1, close - brace - 1);
        const auto& named = namedKeys();
        // The name must match exactly, case included: {up} is unknown.
        const auto found = std::find_if(named.begin(), named.end(), [&](const NamedKey& k) { return k.name == name; });
        if (found == named.end()) throw ScriptError(line, "unknown key {" + readable(name) + "}");
        keys.push_back(found->key);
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

ProgramTime parseSeconds(std::string_view text, int line) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The number has to fill the whole argument, so "5s" is refused. from_chars also reads "nan",
    // which would pass both range comparisons; isfinite stops it.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(seconds) ||
        seconds < 0 || seconds > longestWait) {
        throw ScriptError(line, "wait needs a number of seconds from 0 to 86400");
    }
    return fromSeconds(seconds);
}

ScriptCommand parseLine(std::string_view text, int line) {
    // Only the first space separates word and argument. In "keys", a space, another space and "a",
    // the second space is itself a key.
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    const std::string_view argument = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    ScriptCommand command;
    command.line = line;
    if (word == "keys") {
        command.kind = ScriptCommand::Kind::keys;
        command.keys = parseKeys(argument, line);
    } else if (word == "wait") {
        command.kind = ScriptCommand::Kind::wait;
        command.duration = parseSeconds(argument, line);
    } else if (word == "shot") {
        if (argument.empty()) throw ScriptError(line, "shot needs a file name");
        command.kind = ScriptCommand::Kind::shot;
        command.file = std::string(argument);
    } else if (word == "text") {
        if (space != std::string_view::npos) throw ScriptError(line, "text takes nothing after it");
        command.kind = ScriptCommand::Kind::text;
    } else {
        throw ScriptError(line, "unknown command \"" + readable(word) + "\"");
    }
    return command;
}

}  // namespace

TypedText typeText(std::string_view utf8) {
    TypedText typed;
    for (std::size_t start = 0; start < utf8.size();) {
        std::size_t end = start + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
        // One lead byte with the continuation bytes (10xxxxxx) after it, so a two-byte letter is
        // tested as one character and gives one key.
        const std::string_view character = utf8.substr(start, end - start);
        start = end;
        // A character the code page lacks, or a broken sequence, comes back changed.
        std::string key = utf8ToCp860(character);
        if (key.size() == 1 && cp860ToUtf8(key) == character) {
            typed.keys.push_back(std::move(key));
        } else {
            ++typed.dropped;
        }
    }
    return typed;
}

ScriptError::ScriptError(int line, const std::string& what)
    : std::runtime_error("script line " + std::to_string(line) + ": " + what), line_(line) {}

std::vector<ScriptCommand> parseScript(std::string_view text) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    std::vector<ScriptCommand> commands;
    ProgramTime waited = 0;
    int line = 0;
    // Skipped lines are counted too, so numbers match the file. A line end at the very end of the
    // text starts no further line.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view content = text.substr(start, end - start);
        start = end + 1;
        ++line;
        // Blanks at either end, and the CR of a CRLF line end, are not part of the line.
        const std::size_t first = content.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || content[first] == '#') continue;
        content = content.substr(first, content.find_last_not_of(" \t\r") + 1 - first);
        const ScriptCommand& command = commands.emplace_back(parseLine(content, line));
        // Commands other than wait add 0. Checking after each addition of at most a day keeps the
        // sum itself from overflowing.
        waited += command.duration;
        if (waited > longestScript) throw ScriptError(line, "the waits add up to more than 146 years");
    }
    return commands;
}

}  // namespace quatro
