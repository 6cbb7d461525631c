#include "platform/sdl/window_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/machine/backend.hpp"
#include "platform/sdl/audio.hpp"
#include "platform/clock/clock_anchor.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/quiet_standard_error.hpp"
#include "platform/sdl/video.hpp"

namespace quatro {

namespace {

// A wait for a key, or a bare poll loop, with nothing to show or sound wakes
// this often, just in case.
constexpr ProgramTime idleWake = milliseconds(250);
// What the speaker keeps of the past: the audio device plays a little behind.
constexpr ProgramTime speakerMemory = milliseconds(2000);

// The one wait in a window: events pumped, the screen presented, the clock of
// work held back to real time.
class WindowBackend : public Backend {
public:
    explicit WindowBackend(bool paced) : paced_(paced) {}
    ProgramTime wait(Machine& machine, ProgramTime now, bool untilKey) override;
    ProgramTime waitIdle(Machine& machine, ProgramTime now) override;
    const ClockAnchor& clock() const { return anchor_; }
    // The device the speaker plays on, kept resting while it has nothing to play.
    void playOn(AudioOutput& audio) { audio_ = &audio; }

private:
    void pump(Machine& machine);
    // Sets the clock back on real time when the work has fallen too far behind.
    void sleepFor(Machine& machine, ProgramTime duration);
    void handle(Machine& machine, const SDL_Event& event);
    // At once (`now`) when the game has nothing more to show until a key.
    void presentIfDue(Machine& machine, bool now);

    bool paced_;
    Video video_;
    ClockAnchor anchor_;
    AudioOutput* audio_ = nullptr;
};

ProgramTime WindowBackend::wait(Machine& machine, ProgramTime now, bool untilKey) {
    pump(machine);
    if (untilKey) {
        // Time passes with real time, so that background music plays out.
        presentIfDue(machine, true);
        if (machine.keyboard().empty()) sleepFor(machine, idleWake);
        presentIfDue(machine, true);
        return std::max(now, anchor_.programFor(hostNow()));
    }
    if (!paced_) {
        anchor_.set(now, hostNow());
        presentIfDue(machine, false);
        return now;
    }
    // Never let the clock of work run ahead of real time: sleep it off.
    for (ProgramTime ahead; (ahead = anchor_.untilReached(now, hostNow())) > 0;) {
        presentIfDue(machine, false);
        sleepFor(machine, std::min(ahead, video_.untilPresentDue(machine.display(), idleWake)));
    }
    presentIfDue(machine, false);
    return now;
}

// Nothing the game does until a key can show or sound: the window sleeps
// until a key or another event, the next change of the sound (which a loop
// reading the note queue could follow), or the idle wake, and returns the
// program time then reached, never past the moment it woke for. The machine
// counts the polls that fit, so the clock moves as through each poll paced
// one by one, and the poll that finds the key runs at the same program time
// as it would have; only sooner in real time, since the sleep ends with the
// key instead of with the rest of a poll.
ProgramTime WindowBackend::waitIdle(Machine& machine, ProgramTime now) {
    if (!paced_) return wait(machine, now, false);
    pump(machine);
    anchor_.dropLag(now, hostNow());
    presentIfDue(machine, true);
    if (!machine.keyboard().empty()) return now;
    // What changes by `now` the next poll sees anyway.
    const ProgramTime from = std::max(now, anchor_.programFor(hostNow()));
    ProgramTime wake = from + idleWake;
    if (const auto change = machine.speaker().nextChange(from)) wake = std::min(wake, *change);
    sleepFor(machine, anchor_.hostFor(wake) - hostNow());
    presentIfDue(machine, true);
    return std::min(anchor_.programFor(hostNow()), wake);
}

void WindowBackend::pump(Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(machine, event);
    if (audio_ != nullptr) audio_->keepUp();
}

void WindowBackend::sleepFor(Machine& machine, ProgramTime duration) {
    // Rounded up, so as not to wake before the moment slept for.
    const auto ms = static_cast<int>(std::clamp<ProgramTime>((duration + milliseconds(1) - 1) / milliseconds(1), 1, INT_MAX));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms)) {
        handle(machine, event);
        pump(machine);
    }
}

void WindowBackend::handle(Machine& machine, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw ProgramExit{0};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                video_.markStale();
            }
            break;
        case SDL_KEYDOWN:
            if (typeKeyPress(machine, event.key) == WindowCommand::toggleFullscreen) video_.toggleFullscreen();
            break;
        case SDL_TEXTINPUT:
            typeTextInput(machine, event.text);
            break;
        default:
            break;
    }
}

void WindowBackend::presentIfDue(Machine& machine, bool now) {
    if (video_.presentIfDue(machine.display(), now)) machine.speaker().forget(anchor_.programFor(hostNow()) - speakerMemory);
}

// With no display reachable, SDL falls back to drivers that show nothing;
// they are a display only when asked for by name (SDL_VIDEODRIVER, as in CI).
bool showsNothing(const char* driver) {
    const std::string_view name = driver == nullptr ? "" : driver;
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

struct SdlSession {
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

}  // namespace

int runWindow(const WindowOptions& options, const std::function<void(Machine&)>& game) {
    drawWithoutGraphicsProcessor();
    bool started = false;
    {
        const QuietStandardError quiet;
        started = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    if (!started) {
        std::cerr << "quatro: " << NoWindow().what() << '\n';
        return 1;
    }
    SdlSession session;
    if (showsNothing(SDL_GetCurrentVideoDriver()) && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
        std::cerr << "quatro: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not usable)\n";
        return 1;
    }
    std::optional<WindowBackend> backend;
    try {
        backend.emplace(options.paced);
    } catch (const NoWindow& error) {
        std::cerr << "quatro: " << error.what() << '\n';
        return 1;
    }
    Machine machine(*backend, options.machine);
    AudioOutput audio(machine.speaker(), backend->clock());
    backend->playOn(audio);
    try {
        game(machine);
    } catch (const ProgramExit& exit) {
        return exit.status;
    } catch (const std::runtime_error& error) {
        // A picture that cannot be read.
        std::cerr << "quatro: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace quatro
