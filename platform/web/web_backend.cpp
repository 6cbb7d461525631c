#include "platform/web/web_backend.hpp"
#include "platform/web/notice.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/codepage/codepage.hpp"
#include "platform/display/display.hpp"
#include "platform/display/palette.hpp"
#include "platform/keyboard/key_names.hpp"
#include "platform/keyboard/typed_text.hpp"
#include "platform/machine/backend.hpp"
#include "platform/numbers/number_text.hpp"
#include "platform/pacing/pacer.hpp"
#include "platform/settings/settings.hpp"
#include "platform/speaker/volume.hpp"
#include "platform/touch/touch.hpp"
#include "platform/web/browser_keys.hpp"
#include "platform/web/sound_queue.hpp"

namespace quatro {

namespace {

// The page's side of it, `quatroPage` in page.html; JavaScript, which the
// C++ formatter would mangle.
// clang-format off
EM_JS(void, pageShowScreen, (const std::uint8_t* rgba, int width, int height),
      { quatroPage.showScreen(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
// Tells the page the browser's keys that are named keys, one a line.
EM_JS(void, pageNameKeys, (const char* keys), { quatroPage.nameKeys(UTF8ToString(keys)); });
// The next input into `buffer`: "k" and a named key's browser `key`, "t"
// and a typed character, "c" and the page's command ("mute", "volume-down",
// "volume-up", "fullscreen-on", "fullscreen-off"), "h" and how many
// milliseconds ago the page was hidden, "v" when it is shown again, "p" and
// a tap's "X Y" in the screen's pixels, "b" and the label of an on-screen
// key, or "g" and a pad's button; 0 when none is waiting.
EM_JS(int, pageTakeKey, (char* buffer, int size), {
    const key = quatroPage.takeKey();
    return key === undefined ? 0 : stringToUTF8(key, buffer, size);
});
// The screen's on-screen keys, one by one, then the pad's highlight (-1 for
// none) and whether a name is typed (the device's own keyboard is wanted).
EM_JS(void, pageClearKeys, (), { quatroPage.clearKeys(); });
EM_JS(void, pageAddKey, (const char* label, const char* name, const char* does),
      { quatroPage.addKey(UTF8ToString(label), UTF8ToString(name), UTF8ToString(does)); });
// What the screen means, for assistive technology: its name, what it last
// said happened, and its board, rows a line, cells by tabs (none when empty).
EM_JS(void, pageDescribe, (const char* screen, const char* said, const char* board),
      { quatroPage.describe(UTF8ToString(screen), UTF8ToString(said), UTF8ToString(board)); });
// The text the screen shows, its rows a line.
EM_JS(void, pageShowText, (const char* rows), { quatroPage.showText(UTF8ToString(rows)); });
EM_JS(void, pageShowKeys, (int highlight, int text), { quatroPage.showKeys(highlight, text !== 0); });
// What the canvas shows, for assistive technology; empty while the game shows.
EM_JS(void, pageSayNotice, (const char* text), { quatroPage.sayNotice(UTF8ToString(text)); });
EM_JS(int, pageTouchPossible, (), { return quatroPage.touchPossible() ? 1 : 0; });
// The first key or click starts the game, and full screen with it if `fullScreen`.
EM_JS(void, pageAwaitStart, (int fullScreen), { quatroPage.awaitStart(fullScreen !== 0); });
// The settings the browser keeps for the site: their length in UTF-8, or -1
// when there are none; then the text into `buffer`.
EM_JS(int, pageStoredSettingsLength, (), {
    const text = quatroPage.storedSettings();
    return text === null ? -1 : lengthBytesUTF8(text);
});
EM_JS(void, pageStoredSettings, (char* buffer, int size), { stringToUTF8(quatroPage.storedSettings(), buffer, size); });
EM_JS(void, pageStoreSettings, (const char* text), { quatroPage.storeSettings(UTF8ToString(text)); });
// A note over the picture for a moment.
EM_JS(void, pageShowNote, (const char* text), { quatroPage.showNote(UTF8ToString(text)); });
EM_JS(int, pageStarted, (), { return quatroPage.takeStart() ? 1 : 0; });
EM_JS(int, pageSampleRate, (), { return quatroPage.sampleRate(); });
// The audio context's clock in frames; -1 while it does not run.
EM_JS(double, pageAudioFrame, (), { return quatroPage.audioFrame(); });
// Lets the audio context rest, or has it run again.
EM_JS(void, pagePlaySound, (int on), { quatroPage.playSound(on !== 0); });
EM_JS(void, pageQueueSound, (const std::int16_t* samples, int count, double startFrame),
      { quatroPage.queueSound(HEAP16.subarray(samples >> 1, (samples >> 1) + count), startFrame); });
// Whether a browser test drives the page; its next wait in seconds, or -1;
// and whether the program holds for it.
EM_JS(int, pageUnderTest, (), { return quatroPage.underTest ? 1 : 0; });
EM_JS(double, pageTestWait, (), { return quatroPage.takeTestWait(); });
EM_JS(void, pageTestHeld, (double programSeconds), { quatroPage.setTestHeld(programSeconds); });
// The program sleeps `ms` (with a negative one, until woken), the page
// running meanwhile; less when the page has something for it first (a key,
// the start, a test's wait).
EM_ASYNC_JS(void, pageSleep, (double ms), { await quatroPage.sleep(ms); });
// clang-format on

// However busy the program, the page has its turn once a frame.
constexpr ProgramTime frameInterval = nanosecondsPerSecond / 60;
// The longest a wait sleeps at once while there is work or sound to keep up
// with: between sleeps keys are taken, the screen shown and the sound
// queued, well within the sound's delay.
constexpr ProgramTime wakeInterval = milliseconds(20);

// With none, until the page wakes the program.
void yieldToPage(std::optional<ProgramTime> duration) {
    pageSleep(duration ? static_cast<double>(std::max<ProgramTime>(0, *duration) / milliseconds(1)) : -1.0);
}

// The on-screen keys of the screen at hand, each with its key's name in
// scripts, and the pad's highlight.
void showKeys(const Touch& touch) {
    const Targets& targets = touch.targets();
    pageClearKeys();
    for (const ScreenKey& key : targets.keys) pageAddKey(key.label.c_str(), keyName(key.key).c_str(), key.does.c_str());
    const auto highlighted = touch.highlighted();
    pageShowKeys(highlighted ? static_cast<int>(*highlighted) : -1, targets.takesText ? 1 : 0);
    std::string board;
    for (const auto& row : targets.board) {
        for (std::size_t cell = 0; cell < row.size(); ++cell) board += (cell == 0 ? "" : "\t") + row[cell];
        board += '\n';
    }
    pageDescribe(targets.screen.c_str(), targets.said.c_str(), board.c_str());
}

// What the page sent for a finger or a pad: "p" a tap, "b" an on-screen key, "g" a pad's button.
std::optional<TouchInput> touchInput(char kind, std::string_view text) {
    TouchInput input;
    if (kind == 'p') {
        const std::size_t space = text.find(' ');
        const auto x = parseNumber(text.substr(0, space));
        const auto y = space == std::string_view::npos ? std::nullopt : parseNumber(text.substr(space + 1));
        if (!x || !y) return std::nullopt;
        input.x = static_cast<int>(*x);
        input.y = static_cast<int>(*y);
        return input;
    }
    if (kind == 'b') {
        input.kind = TouchInput::Kind::press;
        input.label = std::string(text);
        return input;
    }
    const auto button = padButtonNamed(text);
    if (kind != 'g' || !button) return std::nullopt;
    input.kind = TouchInput::Kind::pad;
    input.button = *button;
    return input;
}

// The screen on the canvas, in the window's colours.
class Canvas {
public:
    void show(const Display& display) {
        rgba_.resize(display.pixels().size() * 4);
        auto out = rgba_.begin();
        for (const std::uint8_t colour : display.pixels()) {
            const Rgb rgb = screenColour(display.screenMode(), colour);
            *out++ = rgb.red;
            *out++ = rgb.green;
            *out++ = rgb.blue;
            *out++ = 255;
        }
        pageShowScreen(rgba_.data(), display.width(), Display::height);
    }

private:
    std::vector<std::uint8_t> rgba_;
};

// The page's settings, as the browser keeps them: the window's text, under
// one name; of a longer text than settings take, no more than a byte past it.
Settings storedPageSettings() {
    const int length = pageStoredSettingsLength();
    if (length < 0) return {};
    const auto taken = std::min(static_cast<std::size_t>(length), largestSettingsText + 1);
    std::string text(taken + 1, '\0');
    pageStoredSettings(text.data(), static_cast<int>(text.size()));
    text.resize(taken);
    std::string warning;
    if (const auto settings = storedSettings(text, "the page's settings in the browser", warning)) return *settings;
    std::fputs(warning.c_str(), stderr);
    pageStoreSettings(settingsText({}).c_str());
    return {};
}

// The one wait on the page, paced by the pacer. The page has no thread of
// its own for the sound: each wake queues the next block.
class WebBackend : public Backend, private PacedHost {
public:
    WebBackend(bool paced, int sampleRate, bool speakerFilter, const PageFollows* follows)
        : WebBackend(paced, sampleRate, speakerFilter, follows, storedPageSettings()) {}

    // Following the host, the follower's wait; else the pacer's.
    void keepPace(Machine& machine, ProgramTime now) override {
        if (follower_) return follower_->keepPace(machine, now);
        pacer_.keepPace(machine, now);
    }
    ProgramTime waitForKey(Machine& machine, ProgramTime now) override {
        return follower_ ? follower_->waitForKey(machine, now) : pacer_.waitForKey(machine, now);
    }
    ProgramTime waitIdle(Machine& machine, ProgramTime now) override {
        return follower_ ? follower_->waitIdle(machine, now) : pacer_.waitIdle(machine, now);
    }
    void observe(Pacer::Observer* observer) { pacer_.observe(observer); }

    // Shows the screen if it changed; returns whether it did.
    bool present(const Display& display);
    bool shows(const Display& display) const { return shownChange_ == display.changeCount(); }
    // The screen's on-screen keys, when they have changed.
    void showTargets(const Touch& touch);
    // Gives the page its turn for `duration` (with none, until it wakes the
    // program), then takes in its keys.
    void yieldFor(std::optional<ProgramTime> duration);

private:
    WebBackend(bool paced, int sampleRate, bool speakerFilter, const PageFollows* follows, const Settings& kept);

    // The host's hooks.
    void pump() override;
    void sleepUntil(std::optional<ProgramTime> until) override {
        yieldFor(until ? std::optional(*until - now()) : std::nullopt);
    }
    bool keepUp(Machine& machine, bool show) override;
    ProgramTime busySleep(const Machine&) const override { return wakeInterval; }
    std::optional<ProgramTime> idleSleep(const Machine& machine, ProgramTime from) const override;

    void command(std::string_view name);
    // What the person typed, tapped or pressed: to the game, or to the host that runs it.
    template <typename Input> void arrive(Input input);
    const ClockAnchor& soundClock() const { return follower_ ? follower_->clock() : pacer_.clock(); }

    SettingsKeeper settings_;
    Volume volume_;
    Canvas canvas_;
    std::optional<std::uint64_t> shownChange_;
    std::optional<std::uint64_t> shownTargets_;
    std::string shownText_;
    ProgramTime lastSlept_ = hostNow();
    std::optional<SoundQueue> sound_;
    Pacer pacer_;
    const PageFollows* follows_;
    std::optional<Follower> follower_;
};

// The page takes no options for these: it starts as kept.
WebBackend::WebBackend(bool paced, int sampleRate, bool speakerFilter, const PageFollows* follows,
                       const Settings& kept)
    : settings_(kept, kept,
                [](const Settings& kept, const ChangedSettings&) { pageStoreSettings(settingsText(kept).c_str()); }),
      volume_(settings_.run().volume, settings_.run().muted),
      pacer_(*this, paced),
      follows_(follows) {
    if (sampleRate > 0) sound_.emplace(sampleRate, speakerFilter);
    if (follows_) follower_.emplace(static_cast<PacedHost&>(*this), follows_->inbox);
}

template <typename Input> void WebBackend::arrive(Input input) {
    if (follows_) return follows_->link.send(PartnerInput(std::move(input)));
    pacer_.arrive(std::move(input));
}

void WebBackend::pump() {
    if (follows_) follows_->link.takeInto(follows_->inbox);
    char buffer[32];
    for (int length; (length = pageTakeKey(buffer, sizeof buffer)) > 0;) {
        const std::string_view key(buffer + 1, static_cast<std::size_t>(length - 1));
        switch (buffer[0]) {
            case 'k':
                if (const NamedKey* named = namedKeyForBrowserKey(key)) arrive(std::string(named->key));
                break;
            case 't':
                for (auto& typed : typeText(key).keys) arrive(std::move(typed));
                break;
            case 'c': command(key); break;
            // The host's game goes on while this page is hidden: it catches up when shown.
            case 'h':
                if (!follows_) pacer_.hide(hostNow() - fromSeconds(parseNumber(key).value_or(0) / 1000));
                pagePlaySound(0);
                break;
            case 'v': pacer_.show(); break;
            default:
                if (auto input = touchInput(buffer[0], key)) arrive(std::move(*input));
                break;
        }
    }
}

void WebBackend::command(std::string_view name) {
    if (name == "fullscreen-on" || name == "fullscreen-off") {
        settings_.change([&](Settings& s) { s.fullscreen = name == "fullscreen-on"; });
        return;
    }
    const SoundKey key = name == "mute"        ? SoundKey::mute
                         : name == "volume-up" ? SoundKey::volumeUp
                                               : SoundKey::volumeDown;
    settings_.change([key](Settings& s) { pressSoundKey(s, key); });
    volume_.set(settings_.run().volume, settings_.run().muted);
    pageShowNote(volumeText(settings_.run()).c_str());
}

void WebBackend::yieldFor(std::optional<ProgramTime> duration) {
    yieldToPage(duration);
    lastSlept_ = hostNow();
    pump();
}

// The screen and the sound as far as real time has come.
bool WebBackend::keepUp(Machine& machine, bool show) {
    if (hostNow() - lastSlept_ >= frameInterval) yieldFor(0);
    const bool shown = show && present(machine.display());
    showTargets(machine.touch());
    if (!sound_) return shown;
    const ProgramTime programNow = soundClock().programFor(hostNow());
    // The context's clock, which stands still while it rests or resumes.
    const auto frame = static_cast<std::int64_t>(pageAudioFrame());
    const bool play = sound_->shouldPlay(machine.speaker(), programNow, frame);
    pagePlaySound(play ? 1 : 0);
    if (play && frame >= 0) {
        if (auto block = sound_->next(machine.speaker(), frame, programNow)) {
            volume_.apply(block->samples);
            pageQueueSound(block->samples.data(), static_cast<int>(block->samples.size()),
                           static_cast<double>(block->startFrame));
        }
    }
    machine.speaker().forget(programNow - speakerMemory);
    return shown;
}

// Until the sound has been queued to its end, and its fading with it; then
// until the audio context may rest; silent, only the page wakes the program.
std::optional<ProgramTime> WebBackend::idleSleep(const Machine& machine, ProgramTime from) const {
    if (!sound_ || !sound_->playing()) return std::nullopt;
    if (machine.speaker().scheduledUntil() + SoundQueue::delay > from) return wakeInterval;
    return std::max(OutputRest::restsFrom(machine.speaker()) - from, wakeInterval);
}

void WebBackend::showTargets(const Touch& touch) {
    if (touch.changeCount() == shownTargets_) return;
    showKeys(touch);
    shownTargets_ = touch.changeCount();
}

bool WebBackend::present(const Display& display) {
    if (shows(display)) return false;
    canvas_.show(display);
    shownChange_ = display.changeCount();
    std::string text;
    for (int row = 1; row <= Display::textRows; ++row) text += shownRow(display, row) + '\n';
    if (text != shownText_) pageShowText(text.c_str());
    shownText_ = std::move(text);
    return true;
}

// The browser test's holds: the program stops where a script's wait would
// end, the test sees the screen of that moment, types, and asks for its next
// wait (quatroPage.testWait).
class TestHolds : public Pacer::Observer {
public:
    explicit TestHolds(WebBackend& page) : page_(page) {}

    // Short of the hold, for the wait that reaches it to make, as when the polls run one by one.
    std::optional<ProgramTime> sleepLimit() override {
        ask();
        return holdAt_ ? std::optional(*holdAt_ - 1) : std::nullopt;
    }
    // A wait for a key lasts until the hold.
    std::optional<ProgramTime> hold(Machine& machine, ProgramTime now, ProgramTime reached) override {
        ask();
        std::optional<ProgramTime> held;
        while (holdAt_ && reached >= *holdAt_) {
            reached = std::max(now, *holdAt_);
            holdUntilAsked(machine, reached);
            held = reached;
        }
        return held;
    }

private:
    void ask() {
        if (holdAt_) return;
        const double seconds = pageTestWait();
        if (seconds >= 0) holdAt_ = heldAt_ + fromSeconds(seconds);
    }
    void holdUntilAsked(Machine& machine, ProgramTime at) {
        heldAt_ = at;
        holdAt_.reset();
        bool told = false;
        while (!holdAt_) {
            page_.yieldFor(milliseconds(5));
            page_.present(machine.display());
            page_.showTargets(machine.touch());
            if (!told && page_.shows(machine.display())) {
                pageTestHeld(toSeconds(at));
                told = true;
            }
            ask();
        }
        pageTestHeld(-1);
    }

    WebBackend& page_;
    std::optional<ProgramTime> holdAt_;  // where the wait the test asked for ends
    ProgramTime heldAt_ = 0;             // where the last one ended
};

}  // namespace

void showNotice(const std::vector<std::string>& lines) {
    Display display;
    std::vector<std::string> paragraphs;
    for (const std::string& line : lines) paragraphs.push_back(utf8ToCp860(line));
    const std::vector<std::string> rows = noticeRows(paragraphs, noticeColumns);
    int row = 13 - static_cast<int>(rows.size()) / 2;
    for (const std::string& text : rows) {
        display.locateCursor(row++, 1 + (display.textColumns() - static_cast<int>(text.size())) / 2);
        display.printText(text, false);
    }
    Canvas().show(display);
    std::string said;
    for (const std::string& line : lines) said += (said.empty() ? "" : " ") + line;
    pageSayNotice(said.c_str());
}

bool touchPossible() { return pageTouchPossible() != 0; }

void waitForStart() {
    std::string keys;
    for (const BrowserNamedKey& named : browserNamedKeys()) keys.append(named.browserKey).append("\n");
    pageNameKeys(keys.c_str());
    pageAwaitStart(storedPageSettings().fullscreen ? 1 : 0);
    while (pageStarted() == 0) yieldToPage(std::nullopt);
}

std::optional<double> awaitHostStart(const PageFollows& follows, ProgramTime longest) {
    const ProgramTime until = hostNow() + longest;
    for (;;) {
        follows.link.takeInto(follows.inbox);
        if (const auto start = follows.inbox.waitForStart(0)) return start;
        const ProgramTime left = until - hostNow();
        if (left <= 0 || follows.inbox.take().ended) return std::nullopt;
        yieldToPage(std::min(left, wakeInterval * 5));
    }
}

int runWeb(const Machine::Options& options, bool paced, bool speakerFilter, const std::function<void(Machine&)>& game,
           const PageFollows* follows) {
    pageSayNotice("");
    WebBackend backend(paced, pageSampleRate(), speakerFilter, follows);
    TestHolds holds(backend);
    if (pageUnderTest() && !follows) backend.observe(&holds);
    Machine machine(backend, options);
    int status = 0;
    try {
        game(machine);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const LinkEnded& ended) {
        // The last picture stays, with the notice, until the page is closed.
        std::fprintf(stderr, "quatro: the link to the host ended: %s\n", ended.what());
        Canvas().show(linkEndedScreen(machine.display()));
        pageSayNotice(std::string(linkEndedNotice).c_str());
        status = linkEndedStatus;
    } catch (const std::runtime_error& error) {
        showNotice({"QUATRO EM LINHA", error.what()});
        status = 1;
    }
    showKeys(Touch{});  // the game is over: none of its keys is left to press
    return status;
}

}  // namespace quatro
