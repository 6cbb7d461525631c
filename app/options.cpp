/*
 * Turns options already split into names and values into checked settings, for the command line
 * and for the page. Both readers use the same parsers for time and speed, which throw UsageError
 * under the name the user typed. Each value is converted by itself first, and the rules between
 * options then run on the filled struct, so a caller gets either a complete result or an
 * exception. The page's reader throws a problem left from splitting the words, while the command
 * line's reader does not look at it: answerStandardOptions has to run before it.
 */
#include "app/options.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/clock/program_time.hpp"
#include "platform/clock/time_of_day.hpp"
#include "platform/host/host.hpp"
#include "platform/keyboard/key_names.hpp"
#include "platform/numbers/number_text.hpp"

namespace quatro {

Speed parseSpeed(std::string_view text, std::string_view shown) {
    // "max" keeps the factor at 1 and only drops the pacing. The rules below that compare the
    // factor with 1 therefore see "max" as the game's own speed, and must test paced as well where
    // that matters.
    if (text == "max") return {1, false};
    // The range test is a negated "inside", not two "outside" tests, so a NaN, which fails both
    // comparisons, would be refused too. Both ends are allowed: 0.01 and 1000 pass.
    const std::optional<double> factor = parseNumber(text);
    // Beyond these bounds the clock's costs would round to nothing or overflow.
    if (!factor || !(*factor >= 0.01 && *factor <= 1000)) {
        throw UsageError(std::string(shown) + " needs a number from 0.01 to 1000, or \"max\"");
    }
    return {*factor, true};
}

// What counts as a time is decided by parseTimeOfDay; this turns its empty answer into an error
// that names the option.
double parseTimeOption(std::string_view text, std::string_view shown) {
    const std::optional<double> time = parseTimeOfDay(text);
    if (!time) throw UsageError(std::string(shown) + " needs HH:MM:SS");
    return *time;
}

// In whole nanoseconds, so that a recording writes the very time the
// window's clock started at and reads it back as the same number.
double localTimeOfDay() {
    // Read once, for both the seconds and the fraction: two readings could fall on either side of
    // a second and not belong together.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const std::tm local = localTime(seconds);
    // The library may round to_time_t instead of cutting it. If 10.7 s became 11, the fraction
    // would be -0.3 s, which is why it is clamped to 0 below.
    const std::int64_t fraction =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now - std::chrono::system_clock::from_time_t(seconds))
            .count();
    // tm_sec may be 60 in a leap second, so it is held to 59 and the sum stays at or below 86399.
    // For example, 13:05:09 gives 46800 + 300 + 9 = 47109.
    const std::int64_t wholeSeconds = local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
    // The sum is made in 64-bit integers, and the fraction stops one nanosecond short of a second,
    // so the total stays below 24 hours.
    return timeOfDaySeconds(wholeSeconds * nanosecondsPerSecond +
                            std::clamp<std::int64_t>(fraction, 0, nanosecondsPerSecond - 1));
}

namespace {

// Each row is name, letter, takes a value, value optional; a 0 letter means none. The names are
// looked up again as strings in readProgramOptions, so a new row needs its line there, or the
// option is accepted and does nothing. It usually needs a place in the headless or window rule
// too.
constexpr OptionSpec programOptions[] = {
    helpOption,
    versionOption,
    {"headless"},
    {"script", 0, true},
    {"time", 0, true},
    {"audio", 0, true},
    {"speed", 0, true},
    {"fullscreen"},
    {"scale", 0, true},
    {"volume", 0, true},
    {"record", 0, true},
    {"speaker-filter"},
    {"host", 0, true, true},
    {"join", 0, true},
    {"site", 0, true},
};

// The ranges and defaults here are plain text: a change to the bounds in parseSpeed or in the
// parseWholeNumber calls must be repeated here. The text has to end with a newline, because
// programUsage adds the line of key names straight after it.
constexpr std::string_view usageHead =
    "Usage:\n"
    "  quatro [--fullscreen] [--scale N] [--volume PERCENT] [--record FILE] [--speed F|max]\n"
    "         [--speaker-filter]\n"
    "      play in a window\n"
    "  quatro --headless --script FILE [--time HH:MM:SS] [--audio FILE.wav] [--speed F|max]\n"
    "         [--speaker-filter]\n"
    "      play under a script, without a window or sound device\n"
    "  quatro --host[=[ADDRESS:]PORT] | --join=LINK  [with the window's options]\n"
    "      two players on two devices over the network: the host's window waits for\n"
    "      a partner, who joins with the link it gives\n"
    "  quatro scores --level L [MOVES]\n"
    "      the computer's scores of the seven columns (see quatro scores --help)\n"
    "\n"
    "In the window:\n"
    "      --fullscreen       start full screen (F11 or Alt+Enter switches)\n"
    "      --scale N          start at N times 320x240, N from 1 to 10 (default 3)\n"
    "      --volume PERCENT   the sound's volume, 0 to 100 (default 100)\n"
    "      --record FILE      write the session as a script that replays it headless\n"
    "      --host[=ADDRESS:PORT]\n"
    "                         host the game for a partner: the link to join, with a\n"
    "                         code, goes to stderr and the title; every address and\n"
    "                         port 4940 by default (127.0.0.1:PORT: this machine only)\n"
    "      --site DIR         with --host, the page a browser joins with: the web\n"
    "                         build's site folder (default: site beside the program\n"
    "                         or in its data folder, else ../build-web/site)\n"
    "      --join=LINK        play as the partner of the host that gave the link\n"
    "                         http://ADDRESS:PORT/#CODE; ends with status 3 when the\n"
    "                         link to the host ends\n"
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

// Here speaker-filter takes a value, on or off, while on the command line it is a bare flag. Help
// and version are not in the table, so the page's words cannot ask for them.
constexpr OptionSpec pageOptions[] = {
    {"time", 0, true}, {"speed", 0, true}, {"speaker-filter", 0, true}, {"join", 0, true}};

// The bounds go both to the check and into the message, so the two agree: "--scale needs a whole
// number from 1 to 10".
int parseWholeNumber(std::string_view text, std::string_view option, int low, int high) {
    const std::optional<int> number = wholeNumber(text, low, high);
    if (!number) {
        throw UsageError(std::string(option) + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    }
    return *number;
}

// A file named on the command line: an empty name is a mistake.
std::filesystem::path parseFileName(std::string_view text, std::string_view option) {
    // An empty path in ProgramOptions means the option was not given, so "--record=" would
    // otherwise be dropped without a word.
    if (text.empty()) throw UsageError(std::string(option) + " needs a file name");
    return pathFromUtf8(text);
}

}  // namespace

// The view is of a constant array that lasts as long as the program, so callers may keep it.
std::span<const OptionSpec> programOptionSpecs() { return programOptions; }

// Adds the key names from namedKeys() to the fixed text, so a key added there shows up in the help
// by itself.
std::string programUsage() {
    std::string text(usageHead);
    std::string line = "  In keys,";
    for (const NamedKey& named : namedKeys()) {
        const std::string word = " {" + std::string(named.name) + "}";
        // Lines of names hold up to 78 characters. With 73 on the line, a word of 5 still fits;
        // with 74 it would make 79, so the line is written out and the word starts the next.
        if (line.size() + word.size() > 78) {
            text += line + '\n';
            // One space only: each word brings its own leading space, which makes the indent two,
            // as on the first line.
            line = " ";
        }
        line += word;
    }
    return text + line + " name keys; {{ types \"{\".\n";
}

// The first rule broken is the one reported, so the order of the checks decides which message a
// line with several mistakes gets.
ProgramOptions readProgramOptions(const Arguments& arguments) {
    if (!arguments.operands.empty()) throw UsageError("unexpected argument '" + arguments.operands.front() + "'");
    ProgramOptions line;
    // Gives the last value only, so an earlier one is not even checked: "--volume 500 --volume 50"
    // passes with 50.
    const auto given = [&](std::string_view name) { return arguments.value(name); };
    line.headless = arguments.has("headless");
    // An empty name is not refused here, but it does not get through: with --headless the script
    // is found missing below, and without it the mere presence of --script is an error.
    if (const auto script = given("script")) line.script = pathFromUtf8(*script);
    // Stays unset when not given, which keeps "no time asked for" apart from an explicit 00:00:00.
    if (const auto time = given("time")) line.startTimeOfDay = parseTimeOption(*time, "--time");
    if (const auto audio = given("audio")) line.audioFile = parseFileName(*audio, "--audio");
    if (const auto speed = given("speed")) line.speed = parseSpeed(*speed, "--speed");
    line.fullscreen = arguments.has("fullscreen");
    line.speakerFilter = arguments.has("speaker-filter");
    if (const auto scale = given("scale")) line.scale = parseWholeNumber(*scale, "--scale", 1, 10);
    if (const auto volume = given("volume")) line.volume = parseWholeNumber(*volume, "--volume", 0, 100);
    if (const auto record = given("record")) line.recordFile = parseFileName(*record, "--record");
    // Three cases: unset without --host, empty for a bare --host, else the text after "=". The
    // tests below therefore ask whether it is set, not whether it is empty.
    line.host = given("host");
    if (const auto site = given("site")) line.site = parseFileName(*site, "--site");
    if (const auto join = given("join")) {
        // An empty string in line.join stands for no link, so an empty link must stop here or the
        // game would start without a partner.
        if (join->empty()) throw UsageError("--join needs the host's link");
        line.join = *join;
    }
    // These two go by presence, not value, so "--scale 3" is refused with --headless even though 3
    // is the default. --speed and --speaker-filter are in neither list, as they work both ways.
    const bool headlessOptions = arguments.has("script") || arguments.has("time") || arguments.has("audio");
    const bool windowOptions = arguments.has("fullscreen") || arguments.has("scale") || arguments.has("volume") ||
                               arguments.has("record") || arguments.has("host") || arguments.has("join");
    if (!line.headless && headlessOptions) throw UsageError("--script, --time and --audio go with --headless");
    if (line.headless && windowOptions) {
        throw UsageError(
            "--fullscreen, --scale, --volume, --record, --host and --join go with the window, not --headless");
    }
    if (line.host && !line.join.empty()) throw UsageError("--host and --join go one to a program");
    // This also covers --site with --headless: --host is already refused there, so --site is left
    // without its host.
    if (!line.host && !line.site.empty()) throw UsageError("--site goes with --host");
    // The partner's copy of the game must run as the host's does; the host's recording is the game's.
    if ((line.host || !line.join.empty()) && (line.speed.factor != 1 || !line.speed.paced)) {
        // "--speed 1" passes, being the same as the default. "--speed max" does not: its factor is
        // 1, but it is not paced.
        throw UsageError("--host and --join play at the game's own speed: leave out --speed");
    }
    if (!line.join.empty() && !line.recordFile.empty()) {
        throw UsageError("--record goes with the host: the partner's game is the host's");
    }
    if (line.headless && line.script.empty()) throw UsageError("--headless needs --script FILE");
    // The replay runs at the game's own speed; pacing alone changes nothing in it.
    if (!line.recordFile.empty() && line.speed.factor != 1) {
        // "--speed max" passes this rule because its factor is 1; "--speed 2" is refused.
        throw UsageError("--record needs the game's own speed: leave out --speed, or give --speed max");
    }
    return line;
}

std::span<const OptionSpec> pageOptionSpecs() { return pageOptions; }

PageOptions readPageOptions(const Arguments& arguments) {
    // Thrown first, before any value is read, so that a word that could not be read is not passed
    // over in favour of the rest.
    if (!arguments.problem.empty()) throw UsageError(arguments.problem);
    PageOptions page;
    if (const auto time = arguments.value("time")) page.startTimeOfDay = parseTimeOption(*time, "?time=");
    if (const auto speed = arguments.value("speed")) page.speed = parseSpeed(*speed, "?speed=");
    if (const auto filter = arguments.value("speaker-filter")) {
        // Only these two exact words pass; "ON" or an empty value is an error. Without the option
        // the filter stays off.
        if (*filter != "on" && *filter != "off") throw UsageError("?speaker-filter= is on or off");
        page.speakerFilter = *filter == "on";
    }
    if (const auto join = arguments.value("join")) {
        // Runs after time and speed are read, as it tests their results. A time is refused
        // whatever it is, and so is "max", but "?speed=1" passes because it equals the default.
        if (page.startTimeOfDay || page.speed.factor != 1 || !page.speed.paced) {
            throw UsageError("?join= plays the host's game at its time and speed: leave out ?time= and ?speed=");
        }
        page.join = *join;
    }
    return page;
}

}  // namespace quatro
