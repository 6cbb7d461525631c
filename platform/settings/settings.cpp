/*
 * Turns the player's settings into lines of name=value and back, and works out what a key press
 * changes in them. One table gives each setting its reader, its writer and its changed flag;
 * parsing, writing afresh and merging all go through it, so they agree on names and formats.
 * Parsing takes a text whole or reports a problem, while merging replaces only the lines of
 * settings flagged as changed and keeps the rest. During a run, SettingsKeeper holds the values in
 * use apart from those to be kept, and hands the latter to its store callback with the same kind
 * of flags.
 */
#include "platform/settings/settings.hpp"

#include <algorithm>
#include <array>

#include "platform/codepage/codepage.hpp"
#include "platform/numbers/number_text.hpp"

namespace quatro {

namespace {

std::string_view yesNo(bool value) { return value ? "yes" : "no"; }

std::optional<bool> readYesNo(std::string_view text) {
    if (text == "yes") return true;
    if (text == "no") return false;
    return std::nullopt;
}

// The split is at the first lower-case "x", so "640x480" gives 640 and 480. Both sides must lie
// within their limits, or there is no size at all.
std::optional<WindowSize> readWindowSize(std::string_view text) {
    const std::size_t by = text.find('x');
    if (by == std::string_view::npos) return std::nullopt;
    const auto width = wholeNumber(text.substr(0, by), smallestWindow.width, largestWindowSide);
    const auto height = wholeNumber(text.substr(by + 1), smallestWindow.height, largestWindowSide);
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

// The value into `into` when there is one; whether there was.
template <typename T>
bool assign(const std::optional<T>& value, T& into) {
    // On a failed read `into` keeps its old value.
    if (value) into = *value;
    return value.has_value();
}

std::string windowSizeText(const WindowSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// A setting: its name, how its value is read into the settings (false when
// it cannot be), how it is written (none: no line), and its flag among the
// changed ones.
struct Setting {
    std::string_view name;
    // Worded by hand, apart from the limits the reader applies: a changed range has to be changed
    // in both.
    std::string_view expected;  // what the value may be, for the problem's text
    bool (*read)(Settings&, std::string_view);
    std::optional<std::string> (*write)(const Settings&);
    // A pointer to a member, so that one loop can test any setting's flag with
    // `changed.*setting.changed`.
    bool ChangedSettings::*changed;
};

// The order here is the order of the lines written. The `seen` and `written` arrays are indexed by
// position in this table, so their size must follow its own.
const std::array<Setting, 4>& settingNames() {
    static const std::array<Setting, 4> settings{
        Setting{"muted", "yes or no", [](Settings& s, std::string_view v) { return assign(readYesNo(v), s.muted); },
                [](const Settings& s) -> std::optional<std::string> { return std::string(yesNo(s.muted)); },
                &ChangedSettings::muted},
        Setting{"volume", "a whole number from 0 to 100",
                [](Settings& s, std::string_view v) { return assign(wholeNumber(v, 0, 100), s.volume); },
                [](const Settings& s) -> std::optional<std::string> { return std::to_string(s.volume); },
                &ChangedSettings::volume},
        Setting{"fullscreen", "yes or no",
                [](Settings& s, std::string_view v) { return assign(readYesNo(v), s.fullscreen); },
                [](const Settings& s) -> std::optional<std::string> { return std::string(yesNo(s.fullscreen)); },
                &ChangedSettings::fullscreen},
        Setting{"window", "WIDTHxHEIGHT, from 320x240 to 16384x16384",
                [](Settings& s, std::string_view v) {
                    s.window = readWindowSize(v);
                    return s.window.has_value();
                },
                [](const Settings& s) -> std::optional<std::string> {
                    if (!s.window) return std::nullopt;
                    return windowSizeText(*s.window);
                },
                &ChangedSettings::window},
    };
    return settings;
}

// Names must match exactly: "Volume" or " volume" is unknown and gives null. The result points
// into the static table, so it stays valid and callers can subtract the table's start from it to
// get an index.
const Setting* settingNamed(std::string_view name) {
    const auto& names = settingNames();
    const auto known = std::find_if(names.begin(), names.end(), [&](const Setting& s) { return s.name == name; });
    return known == names.end() ? nullptr : &*known;
}

// A line of a text, without its end; `text` moves past the end ("\n", and a
// "\r" before it, as Windows writes).
struct TextLine {
    std::string_view line;
    std::string_view end;
};
TextLine nextLine(std::string_view& text) {
    // Without a newline, find gives npos and the minimum makes the rest of the text the last line.
    const std::size_t newline = std::min(text.find('\n'), text.size());
    std::size_t length = newline;
    if (length > 0 && text[length - 1] == '\r') --length;
    // For "a=1\r\nb", newline is 4 and length 3: the line is "a=1" and the end the two characters
    // "\r\n". On a last line without a newline, substr cuts the count to what is left.
    const TextLine taken{text.substr(0, length), text.substr(length, newline + 1 - length)};
    text.remove_prefix(std::min(newline + 1, text.size()));
    return taken;
}

// How much of a wrong value or line a problem shows.
constexpr int shownColumns = 40;

std::string shown(std::string_view text) { return '"' + readable(text, shownColumns) + '"'; }

}  // namespace

std::string settingsText(const Settings& settings) {
    std::string text =
        "# Quatro's settings, written by the game whenever Ctrl+M, Ctrl+Minus, Ctrl+Plus,\n"
        "# F11 or the window's size change them.\n";
    for (const Setting& setting : settingNames()) {
        if (const auto value = setting.write(settings)) text += std::string(setting.name) + "=" + *value + "\n";
    }
    return text;
}

SettingsRead readSettings(std::string_view text) {
    Settings settings;
    // By position in the table: which settings have had their line.
    std::array<bool, 4> seen{};
    int number = 0;
    const auto problem = [&](const std::string& what) {
        return SettingsRead{{}, "line " + std::to_string(number) + ": " + what};
    };
    // Checked before any line is parsed, so this problem carries no line number.
    if (text.size() > largestSettingsText) {
        return SettingsRead{{}, "longer than " + std::to_string(largestSettingsText) + " bytes"};
    }
    while (!text.empty()) {
        // Blank lines and comments count too, so that the number matches what an editor shows.
        ++number;
        const std::string_view line = nextLine(text).line;
        if (line.empty() || line.starts_with('#')) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return problem("not name=value: " + shown(line));
        const Setting* known = settingNamed(line.substr(0, equals));
        // An unknown name is passed over, not a problem, and mergedSettingsText keeps such a line.
        if (known == nullptr) continue;
        bool& again = seen[static_cast<std::size_t>(known - settingNames().data())];
        if (again) return problem(std::string(known->name) + " given twice");
        again = true;
        const std::string_view value = line.substr(equals + 1);
        // Values are not trimmed: "muted= yes" is a problem. The settings read so far are dropped
        // with it, as the problem's result holds the defaults.
        if (!known->read(settings, value)) {
            return problem(std::string(known->name) + " needs " + std::string(known->expected) + ", not " +
                           shown(value));
        }
    }
    return {settings, {}};
}

std::string mergedSettingsText(std::string_view stored, const Settings& settings, const ChangedSettings& changed) {
    std::string merged;
    std::array<bool, 4> written{};
    const auto& names = settingNames();
    while (!stored.empty()) {
        const TextLine taken = nextLine(stored);
        const std::size_t equals = taken.line.find('=');
        const Setting* known = equals == std::string_view::npos || taken.line.starts_with('#')
                                   ? nullptr
                                   : settingNamed(taken.line.substr(0, equals));
        // Comments, unknown names and unchanged settings go through byte for byte, with their own
        // line ends.
        if (known == nullptr || !(changed.*known->changed)) {
            merged += std::string(taken.line) + std::string(taken.end);
            continue;
        }
        // Marked even when there is no value to write: the old line is then dropped. A changed
        // setting that stands twice has both lines rewritten alike.
        written[static_cast<std::size_t>(known - names.data())] = true;
        const auto value = known->write(settings);
        if (value) merged += std::string(known->name) + "=" + *value + std::string(taken.end);
    }
    // A last line without its newline would otherwise run together with the first setting added
    // below.
    if (!merged.empty() && !merged.ends_with('\n')) merged += '\n';
    for (std::size_t at = 0; at < names.size(); ++at) {
        if (written[at] || !(changed.*names[at].changed)) continue;
        if (const auto value = names[at].write(settings)) merged += std::string(names[at].name) + "=" + *value + "\n";
    }
    return merged;
}

// `warning` is set only when the text has a problem; otherwise it is left as it was.
std::optional<Settings> storedSettings(std::string_view text, std::string_view where, std::string& warning) {
    const SettingsRead read = readSettings(text);
    if (read.problem.empty()) return read.settings;
    warning = "quatro: " + std::string(where) + " is damaged (" + read.problem +
              "); starting from the defaults and writing it afresh\n";
    return std::nullopt;
}

int steppedVolume(int percent, int steps) {
    constexpr int step = 10;
    // Brings a volume between steps to the multiple of ten behind the move, so the key lands on
    // the next one: 45 goes up by way of 40 to 50, and down by way of 50 to 40. The clamp holds
    // the ends at 0 and 100.
    const int onStep = steps > 0 ? percent / step * step : (percent + step - 1) / step * step;
    return std::clamp(onStep + steps * step, 0, 100);
}

void pressSoundKey(Settings& settings, SoundKey key) {
    if (key == SoundKey::mute) {
        settings.muted = !settings.muted;
        return;
    }
    settings.volume = steppedVolume(settings.volume, key == SoundKey::volumeUp ? 1 : -1);
    // Either volume key also ends muting, even when the volume is already at its limit.
    settings.muted = false;
}

std::string volumeText(const Settings& settings) {
    return settings.muted ? "som desligado" : "volume " + std::to_string(settings.volume) + "%";
}

void SettingsKeeper::change(const std::function<void(Settings&)>& how) {
    const Settings before = run_;
    how(run_);
    const Settings keptBefore = kept_;
    // Only what this change altered is copied. If the run plays at 30 while 70 is kept, muting
    // keeps the mute and leaves the 70 alone.
    if (run_.muted != before.muted) kept_.muted = run_.muted;
    if (run_.volume != before.volume) kept_.volume = run_.volume;
    if (run_.fullscreen != before.fullscreen) kept_.fullscreen = run_.fullscreen;
    if (run_.window != before.window) kept_.window = run_.window;
    // Compared with the kept values, not the run's: a run going from 30 to 40 where 40 is already
    // kept stores nothing.
    const ChangedSettings changed{kept_.muted != keptBefore.muted, kept_.volume != keptBefore.volume,
                                  kept_.fullscreen != keptBefore.fullscreen, kept_.window != keptBefore.window};
    if (changed.any() && store_) store_(kept_, changed);
}

}  // namespace quatro
