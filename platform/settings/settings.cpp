#include "platform/settings/settings.hpp"

#include <algorithm>
#include <array>

#include "platform/numbers/number_text.hpp"

namespace quatro {

namespace {

std::string_view yesNo(bool value) { return value ? "yes" : "no"; }

std::optional<bool> readYesNo(std::string_view text) {
    if (text == "yes") return true;
    if (text == "no") return false;
    return std::nullopt;
}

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
    if (value) into = *value;
    return value.has_value();
}

// A setting: its name, and how its value is read into the settings (false
// when it cannot be).
struct Setting {
    std::string_view name;
    std::string_view expected;  // what the value may be, for the problem's text
    bool (*read)(Settings&, std::string_view);
};

const std::array<Setting, 4>& settingNames() {
    static const std::array<Setting, 4> settings{
        Setting{"muted", "yes or no", [](Settings& s, std::string_view v) { return assign(readYesNo(v), s.muted); }},
        Setting{"volume", "a whole number from 0 to 100",
                [](Settings& s, std::string_view v) { return assign(wholeNumber(v, 0, 100), s.volume); }},
        Setting{"fullscreen", "yes or no",
                [](Settings& s, std::string_view v) { return assign(readYesNo(v), s.fullscreen); }},
        Setting{"window", "WIDTHxHEIGHT, from 320x240 to 16384x16384",
                [](Settings& s, std::string_view v) {
                    s.window = readWindowSize(v);
                    return s.window.has_value();
                }},
    };
    return settings;
}

}  // namespace

std::string settingsText(const Settings& settings) {
    std::string text =
        "# Quatro's settings, written by the game whenever Ctrl+M, Ctrl+Minus, Ctrl+Plus,\n"
        "# F11 or the window's size change them.\n";
    text += "muted=" + std::string(yesNo(settings.muted)) + "\n";
    text += "volume=" + std::to_string(settings.volume) + "\n";
    text += "fullscreen=" + std::string(yesNo(settings.fullscreen)) + "\n";
    if (settings.window) {
        text +=
            "window=" + std::to_string(settings.window->width) + "x" + std::to_string(settings.window->height) + "\n";
    }
    return text;
}

SettingsRead readSettings(std::string_view text) {
    Settings settings;
    std::array<bool, 4> seen{};
    int number = 0;
    const auto problem = [&](const std::string& what) {
        return SettingsRead{{}, "line " + std::to_string(number) + ": " + what};
    };
    if (text.size() > largestSettingsText) {
        return SettingsRead{{}, "longer than " + std::to_string(largestSettingsText) + " bytes"};
    }
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);  // written on Windows
        if (line.empty() || line.starts_with('#')) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return problem("not name=value");
        const std::string_view name = line.substr(0, equals);
        const auto& names = settingNames();
        const auto known = std::find_if(names.begin(), names.end(), [&](const Setting& s) { return s.name == name; });
        if (known == names.end()) return problem("unknown setting \"" + std::string(name) + "\"");
        bool& again = seen[static_cast<std::size_t>(known - names.begin())];
        if (again) return problem(std::string(name) + " given twice");
        again = true;
        if (!known->read(settings, line.substr(equals + 1))) {
            return problem(std::string(name) + " needs " + std::string(known->expected));
        }
    }
    return {settings, {}};
}

std::optional<Settings> storedSettings(std::string_view text, std::string_view where, std::string& warning) {
    const SettingsRead read = readSettings(text);
    if (read.problem.empty()) return read.settings;
    warning = "quatro: " + std::string(where) + " is damaged (" + read.problem +
              "); starting from the defaults and writing it afresh\n";
    return std::nullopt;
}

int steppedVolume(int percent, int steps) {
    constexpr int step = 10;
    const int onStep = steps > 0 ? percent / step * step : (percent + step - 1) / step * step;
    return std::clamp(onStep + steps * step, 0, 100);
}

void pressSoundKey(Settings& settings, SoundKey key) {
    if (key == SoundKey::mute) {
        settings.muted = !settings.muted;
        return;
    }
    settings.volume = steppedVolume(settings.volume, key == SoundKey::volumeUp ? 1 : -1);
    settings.muted = false;
}

std::string volumeText(const Settings& settings) {
    return settings.muted ? "som desligado" : "volume " + std::to_string(settings.volume) + "%";
}

void SettingsKeeper::change(const std::function<void(Settings&)>& how) {
    const Settings before = run_;
    how(run_);
    const Settings keptBefore = kept_;
    if (run_.muted != before.muted) kept_.muted = run_.muted;
    if (run_.volume != before.volume) kept_.volume = run_.volume;
    if (run_.fullscreen != before.fullscreen) kept_.fullscreen = run_.fullscreen;
    if (run_.window != before.window) kept_.window = run_.window;
    if (kept_ != keptBefore && store_) store_(kept_);
}

}  // namespace quatro
