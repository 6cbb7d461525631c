#include "platform/web/web_backend.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/clock/clock_anchor.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/display/display.hpp"
#include "platform/display/palette.hpp"
#include "platform/keyboard/key_names.hpp"
#include "platform/keyboard/typed_text.hpp"
#include "platform/machine/backend.hpp"
#include "platform/numbers/number_text.hpp"
#include "platform/touch/touch.hpp"
#include "platform/web/sound_queue.hpp"

namespace quatro {

namespace {

// The page's side of it, `quatroPage` in page.html; JavaScript, which the
// C++ formatter would mangle.
// clang-format off
EM_JS(void, pageShowScreen, (const std::uint8_t* rgba, int width, int height),
      { quatroPage.showScreen(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
// The next input into `buffer`: "k" and a key's name, "t" and a typed
// character, "p" and a tap's "X Y" in the screen's pixels, "b" and the label
// of an on-screen key, or "g" and a pad's button; 0 when none is waiting.
EM_JS(int, pageTakeKey, (char* buffer, int size), {
    const key = quatroPage.takeKey();
    return key === undefined ? 0 : stringToUTF8(key, buffer, size);
});
// What the canvas shows, for assistive technology; empty while the game shows.
EM_JS(void, pageSayNotice, (const char* text), { quatroPage.sayNotice(UTF8ToString(text)); });
EM_JS(void, pageClearKeys, (), { quatroPage.clearKeys(); });
EM_JS(void, pageAddKey, (const char* label, const char* name),
      { quatroPage.addKey(UTF8ToString(label), UTF8ToString(name)); });
EM_JS(void, pageShowKeys, (int highlight, int text), { quatroPage.showKeys(highlight, text !== 0); });
EM_JS(void, pageAwaitStart, (), { quatroPage.awaitStart(); });
EM_JS(int, pageStarted, (), { return quatroPage.takeStart() ? 1 : 0; });
EM_JS(int, pageSampleRate, (), { return quatroPage.sampleRate(); });
EM_JS(int, pageTouchPossible, (), { return quatroPage.touchPossible() ? 1 : 0; });
// The audio context's clock in frames; -1 while it does not run.
EM_JS(double, pageAudioFrame, (), { return quatroPage.audioFrame(); });
// Lets the audio context rest, or has it run again.
EM_JS(void, pagePlaySound, (int on), { quatroPage.playSound(on !== 0); });
EM_JS(void, pageQueueSound, (const std::int16_t* samples, int count, double startFrame),
      { quatroPage.queueSound(HEAP16.subarray(samples >> 1, (samples >> 1) + count), startFrame); });
// A test's next wait in seconds, or -1; and whether the program holds for it.
EM_JS(double, pageTestWait, (), { return quatroPage.takeTestWait(); });
EM_JS(void, pageTestHeld, (double programSeconds), { quatroPage.setTestHeld(programSeconds); });
// The program sleeps `ms`, the page running meanwhile; less when the page
// has something for it first (a key, the start, a test's wait).
EM_ASYNC_JS(void, pageSleep, (double ms), { await quatroPage.sleep(ms); });
// clang-format on

// At most one picture a frame.
constexpr ProgramTime frameInterval = nanosecondsPerSecond / 60;
// The longest a wait sleeps at once while there is work or sound to keep up
// with: between sleeps keys are taken, the screen shown and the sound
// queued, well within the sound's delay.
constexpr ProgramTime wakeInterval = milliseconds(20);

void yieldToPage(ProgramTime duration) {
    pageSleep(static_cast<double>(std::max<ProgramTime>(0, duration) / milliseconds(1)));
}

// The on-screen keys of the screen at hand, each with its key's name in
// scripts, and the pad's highlight.
void showKeys(const Touch& touch) {
    pageClearKeys();
    for (const ScreenKey& key : touch.targets().keys) {
        pageAddKey(key.label.c_str(), keyName(key.key).c_str());
    }
    const auto highlighted = touch.highlighted();
    pageShowKeys(highlighted ? static_cast<int>(*highlighted) : -1, touch.targets().takesText ? 1 : 0);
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

class WebBackend : public Backend {
public:
    WebBackend(bool paced, int sampleRate);
    ProgramTime wait(Machine& machine, ProgramTime now, bool untilKey) override;
    ProgramTime waitIdle(Machine& machine, ProgramTime now) override;

private:
    ProgramTime settle(Machine& machine, ProgramTime now, ProgramTime reached);
    void pump(Machine& machine);
    void sleepFor(Machine& machine, ProgramTime duration);
    void keepUp(Machine& machine);  // the screen and the sound as far as real time has come
    // At once (`now`) when the game has nothing more to show until a key.
    void present(const Display& display, bool now);
    void showTargets(const Touch& touch);  // when they have changed
    void askTest();
    void hold(Machine& machine, ProgramTime at);

    bool paced_;
    ClockAnchor anchor_;
    Canvas canvas_;
    std::optional<std::uint64_t> shownChange_;
    std::optional<std::uint64_t> shownTargets_;
    ProgramTime lastShown_ = 0;  // host time
    ProgramTime lastSlept_ = hostNow();
    std::optional<SoundQueue> sound_;
    // A test's hold: where the wait it asked for ends, and where the last one ended.
    std::optional<ProgramTime> holdAt_;
    ProgramTime heldAt_ = 0;
};

WebBackend::WebBackend(bool paced, int sampleRate) : paced_(paced) {
    if (sampleRate > 0) sound_.emplace(sampleRate);
    anchor_.set(0, hostNow());
}

ProgramTime WebBackend::wait(Machine& machine, ProgramTime now, bool untilKey) {
    pump(machine);
    ProgramTime reached = now;
    if (untilKey) {
        // Time passes with real time, so that background music plays out.
        if (machine.keyboard().empty()) sleepFor(machine, wakeInterval);
        reached = std::max(now, anchor_.programFor(hostNow()));
    } else if (paced_) {
        // Real time catches up with the clock of work.
        for (ProgramTime ahead; (ahead = anchor_.untilReached(now, hostNow())) > 0;) {
            sleepFor(machine, std::min(ahead, wakeInterval));
        }
    } else {
        anchor_.set(now, hostNow());
    }
    return settle(machine, now, reached);
}

// Nothing the game does until a key can show or sound: as in the window, the
// wait sleeps until the page has something (a key, a test's wait), the next
// change of the sound, or the idle wake, and returns the program time then
// reached, never past the moment it woke for; the machine counts the polls
// that fit. While there is sound to queue it wakes as often as a paced wait.
// It stops short of a test's hold, for the poll that reaches it to make, as
// when the polls run one by one.
ProgramTime WebBackend::waitIdle(Machine& machine, ProgramTime now) {
    if (!paced_) return wait(machine, now, false);
    pump(machine);
    anchor_.dropLag(now, hostNow());
    askTest();
    present(machine.display(), true);
    ProgramTime reached = now;
    if (machine.keyboard().empty()) {
        // What changes by `now` the next poll sees anyway.
        const ProgramTime from = std::max(now, anchor_.programFor(hostNow()));
        ProgramTime wake = from + idleWake;
        if (const auto change = machine.speaker().nextChange(from)) wake = std::min(wake, *change);
        // Until the sound has been queued to its end, and its fading with it.
        if (sound_ && machine.speaker().scheduledUntil() + SoundQueue::delay > from) {
            wake = std::min(wake, from + wakeInterval);
        }
        if (holdAt_) wake = std::min(wake, *holdAt_ - 1);
        sleepFor(machine, anchor_.hostFor(wake) - hostNow());
        reached = std::max(now, std::min(anchor_.programFor(hostNow()), wake));
    }
    return settle(machine, now, reached);
}

// How every wait ends: a test's hold, the page's turn, the screen and the sound.
ProgramTime WebBackend::settle(Machine& machine, ProgramTime now, ProgramTime reached) {
    askTest();
    // A test's hold, where a script's wait would end: a wait for a key lasts until there.
    while (holdAt_ && reached >= *holdAt_) {
        reached = std::max(now, *holdAt_);
        hold(machine, reached);
    }
    // However busy the program, the page has its turn once a frame.
    if (hostNow() - lastSlept_ >= frameInterval) sleepFor(machine, 0);
    keepUp(machine);
    return reached;
}

void WebBackend::pump(Machine& machine) {
    char buffer[32];
    for (int length; (length = pageTakeKey(buffer, sizeof buffer)) > 0;) {
        const std::string_view key(buffer + 1, static_cast<std::size_t>(length - 1));
        if (buffer[0] == 'k') {
            if (const NamedKey* named = findNamedKey(key)) machine.typeKey(named->key);
        } else if (buffer[0] == 't') {
            machine.typeKeys(typeText(key).keys);
        } else if (const auto input = touchInput(buffer[0], key)) {
            machine.typeKeys(machine.touch().keysFor(*input));
        }
    }
}

void WebBackend::sleepFor(Machine& machine, ProgramTime duration) {
    keepUp(machine);
    yieldToPage(duration);
    lastSlept_ = hostNow();
    pump(machine);
}

void WebBackend::keepUp(Machine& machine) {
    present(machine.display(), false);
    showTargets(machine.touch());
    if (!sound_) return;
    const ProgramTime programNow = anchor_.programFor(hostNow());
    const bool play = sound_->shouldPlay(machine.speaker(), programNow);
    pagePlaySound(play ? 1 : 0);
    // The context's clock, which stands still while it rests or resumes.
    const double frame = pageAudioFrame();
    if (play && frame >= 0) {
        if (const auto block = sound_->next(machine.speaker(), static_cast<std::int64_t>(frame), programNow)) {
            pageQueueSound(block->samples.data(), static_cast<int>(block->samples.size()),
                           static_cast<double>(block->startFrame));
        }
    }
    machine.speaker().forget(programNow - speakerMemory);
}

void WebBackend::showTargets(const Touch& touch) {
    if (touch.changeCount() == shownTargets_) return;
    showKeys(touch);
    shownTargets_ = touch.changeCount();
}

void WebBackend::present(const Display& display, bool now) {
    const ProgramTime host = hostNow();
    if (display.changeCount() == shownChange_ || (!now && host - lastShown_ < frameInterval)) return;
    canvas_.show(display);
    shownChange_ = display.changeCount();
    lastShown_ = host;
}

void WebBackend::askTest() {
    if (holdAt_) return;
    const double seconds = pageTestWait();
    if (seconds >= 0) holdAt_ = heldAt_ + fromSeconds(seconds);
}

// The test sees the screen of that moment, types, and asks for its next wait.
void WebBackend::hold(Machine& machine, ProgramTime at) {
    heldAt_ = at;
    holdAt_.reset();
    bool told = false;
    while (!holdAt_) {
        yieldToPage(milliseconds(5));
        pump(machine);
        present(machine.display(), false);
        showTargets(machine.touch());
        if (!told && shownChange_ == machine.display().changeCount()) {
            pageTestHeld(toSeconds(at));
            told = true;
        }
        askTest();
    }
    pageTestHeld(-1);
    anchor_.set(at, hostNow());
    lastSlept_ = hostNow();
}

}  // namespace

void showNotice(const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    for (const std::string& line : lines) texts.push_back(utf8ToCp860(line));
    Display display;
    if (std::any_of(texts.begin(), texts.end(),
                    [&](const std::string& text) { return std::ssize(text) > display.textColumns(); })) {
        display.setScreenMode(2);
    }
    int row = 13 - static_cast<int>(lines.size());
    for (const std::string& text : texts) {
        display.locateCursor(row, 1 + std::max(0, display.textColumns() - static_cast<int>(text.size())) / 2);
        display.printText(text, false);
        row += 2;
    }
    Canvas().show(display);
    std::string said;
    for (const std::string& line : lines) said += (said.empty() ? "" : " ") + line;
    pageSayNotice(said.c_str());
}

bool touchPossible() { return pageTouchPossible() != 0; }

void waitForStart() {
    pageAwaitStart();
    while (pageStarted() == 0) yieldToPage(idleWake);
}

int runWeb(const Machine::Options& options, bool paced, const std::function<void(Machine&)>& game) {
    pageSayNotice("");
    WebBackend backend(paced, pageSampleRate());
    Machine machine(backend, options);
    int status = 0;
    try {
        game(machine);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::runtime_error& error) {
        showNotice({"quatro:", error.what()});
        status = 1;
    }
    showKeys(Touch{});  // the game is over: none of its keys is left to press
    return status;
}

}  // namespace quatro
