#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quatro {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// What the player set and finds again next time, as the window and the page
// keep it.
struct Settings {
    bool muted = false;
    int volume = 100;  // percent
    bool fullscreen = false;
    std::optional<WindowSize> window;  // out of full screen; none: the window's own
    bool operator==(const Settings&) const = default;
};

// The smallest and largest window a settings text may name.
inline constexpr WindowSize smallestWindow{320, 240};
inline constexpr int largestWindowSide = 16384;

// One setting a line, "name=value", in this order: muted=yes|no, volume=0..100,
// fullscreen=yes|no, window=WIDTHxHEIGHT (when known). Lines starting with
// "#" and blank lines are comments.
std::string settingsText(const Settings& settings);

// The longest text settings are kept in: a longer one is damaged, so that a
// reader need take no more than a byte past it, however much is stored.
inline constexpr std::size_t largestSettingsText = 4096;

struct SettingsRead {
    Settings settings;    // the defaults where a setting is missing
    std::string problem;  // what is wrong, as "line N: ..."; empty when all is well
};
// Reads what settingsText writes; a setting left out keeps its default, and
// a line of a name it does not know (another version's) is passed over. A
// line that is not name=value, a repeated name, a value out of its range, or
// a text longer than largestSettingsText, is a problem, which shows the
// wrong value or line in one line of readable text: the whole text is then
// worth nothing, and `settings` holds the defaults.
SettingsRead readSettings(std::string_view text);

// Which settings a run changed, to be written over what is stored.
struct ChangedSettings {
    bool muted = false;
    bool volume = false;
    bool fullscreen = false;
    bool window = false;
    bool any() const { return muted || volume || fullscreen || window; }
};

// The stored text (one readSettings takes) with the changed settings written
// over it: each one's line gets its new value in place, or is added at the
// end, and every other line stays as it was, comments, line ends and
// settings of names this version does not know included. So two runs at
// once each write only what they changed, and an older version keeps a
// newer one's settings.
std::string mergedSettingsText(std::string_view stored, const Settings& settings, const ChangedSettings& changed);

// The settings a stored text gives, or nullopt when it is damaged: then
// `warning` is the one line that says so, naming the store as `where` ("the
// settings file F"), and the store is to be written afresh with the defaults.
// A line, not a stream: the page's program carries no C++ streams.
std::optional<Settings> storedSettings(std::string_view text, std::string_view where, std::string& warning);

// The volume `steps` steps of 10 up (or down), from 0 to 100; a volume
// between two steps goes to the next one that way.
int steppedVolume(int percent, int steps);

// The keys of the sound, the window's and the page's alike: Ctrl+M turns it
// off and on, Ctrl+Minus and Ctrl+Plus step the volume and turn it on.
enum class SoundKey { mute, volumeDown, volumeUp };
void pressSoundKey(Settings& settings, SoundKey key);

// How the volume is said to the player, in the game's language: "volume
// 70%", or "som desligado" when muted.
std::string volumeText(const Settings& settings);

// The settings of a run, and what is kept of them for the next. A run starts
// from the kept settings with what its command line gave on top; each
// setting the player then changes is kept, and stored with the rest, while
// what the command line gave is not.
class SettingsKeeper {
public:
    // The kept settings, and which of them the player changed.
    using Store = std::function<void(const Settings&, const ChangedSettings&)>;
    SettingsKeeper(const Settings& kept, const Settings& run, Store store)
        : kept_(kept), run_(run), store_(std::move(store)) {}

    const Settings& run() const { return run_; }
    const Settings& kept() const { return kept_; }
    // Changes the run's settings, keeps each one that changed, and stores
    // them when that changed what is kept.
    void change(const std::function<void(Settings&)>& how);

private:
    Settings kept_;
    Settings run_;
    Store store_;
};

}  // namespace quatro
