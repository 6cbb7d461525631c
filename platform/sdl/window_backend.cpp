#include "platform/sdl/window_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/capture/png_file.hpp"
#include "platform/host/host.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/quiet_standard_error.hpp"

namespace quatro {

WindowBackend::WindowBackend(const WindowOptions& options)
    : paced_(options.paced), video_(options.video), volume_(options.volume) {
    if (!options.recordFile.empty()) recording_.emplace(options.recordFile, options.machine.startTimeOfDay);
}

ProgramTime WindowBackend::wait(Machine& machine, ProgramTime now, bool untilKey) {
    pump();
    const ProgramTime reached = untilKey ? waitForKey(machine, now) : keepPace(machine, now);
    deliver(machine, reached);
    return reached;
}

void WindowBackend::end(ProgramTime now) {
    if (recording_) recording_->end(now);
}

// Never lets the clock of work run ahead of real time: sleeps it off.
ProgramTime WindowBackend::keepPace(Machine& machine, ProgramTime now) {
    if (!paced_) {
        anchor_.set(now, hostNow());
        presentIfDue(machine, false);
        return now;
    }
    for (ProgramTime ahead; (ahead = anchor_.untilReached(now, hostNow())) > 0;) {
        presentIfDue(machine, false);
        sleepFor(std::min(ahead, video_.untilPresentDue(machine.display(), idleWake)));
    }
    presentIfDue(machine, false);
    return now;
}

// Time passes with real time, so that background music plays out.
ProgramTime WindowBackend::waitForKey(Machine& machine, ProgramTime now) {
    presentIfDue(machine, true);
    if (arrivals_.empty()) sleepFor(idleWake);
    presentIfDue(machine, true);
    const ProgramTime reached = std::max(now, anchor_.programFor(hostNow()));
    // What has come must be delivered in this wait (see deliver).
    return arrivals_.empty() ? reached : std::max(reached, lastReached_ + 1);
}

// Nothing the game does until a key can show or sound: the window sleeps
// until a key or another event, the next change of the sound (which a loop
// reading the note queue could follow), or the idle wake, and returns the
// program time then reached, never past the moment it woke for. The machine
// counts the polls that fit, so the clock moves as through each poll paced
// one by one, and the poll that finds the key runs at the same program time
// as it would have; only sooner in real time, since the sleep ends with the
// key instead of with the rest of a poll. A replay types the key in the wait
// of that very poll, the first whose time reaches the one delivered here.
ProgramTime WindowBackend::waitIdle(Machine& machine, ProgramTime now) {
    if (!paced_) return wait(machine, now, false);
    pump();
    anchor_.dropLag(now, hostNow());
    presentIfDue(machine, true);
    ProgramTime reached = now;
    if (arrivals_.empty()) {
        // What changes by `now` the next poll sees anyway.
        const ProgramTime from = std::max(now, anchor_.programFor(hostNow()));
        ProgramTime wake = from + idleWake;
        if (const auto change = machine.speaker().nextChange(from)) wake = std::min(wake, *change);
        sleepFor(anchor_.hostFor(wake) - hostNow());
        presentIfDue(machine, true);
        reached = std::max(now, std::min(anchor_.programFor(hostNow()), wake));
    }
    if (!arrivals_.empty()) reached = std::max(reached, lastReached_ + 1);
    deliver(machine, reached);
    return reached;
}

void WindowBackend::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (audio_ != nullptr) audio_->keepUp();
}

void WindowBackend::sleepFor(ProgramTime duration) {
    // Rounded up, so as not to wake before the moment slept for.
    const auto ms =
        static_cast<int>(std::clamp<ProgramTime>((duration + milliseconds(1) - 1) / milliseconds(1), 1, INT_MAX));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms)) {
        handle(event);
        pump();
    }
}

void WindowBackend::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: throw ProgramExit{0};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                video_.markStale();
            }
            break;
        case SDL_KEYDOWN: handleKeyPress(event.key); break;
        case SDL_TEXTINPUT:
            for (std::string& key : keysForText(event.text)) arrivals_.emplace_back(std::move(key));
            break;
        default: break;
    }
}

void WindowBackend::handleKeyPress(const SDL_KeyboardEvent& press) {
    const WindowCommand command = windowCommand(press);
    if (command == WindowCommand::none) {
        std::string key = keyForKeyPress(press.keysym.sym);
        if (!key.empty()) arrivals_.emplace_back(std::move(key));
        return;
    }
    if (press.repeat) return;  // a held key commands once
    switch (command) {
        case WindowCommand::toggleFullscreen: video_.toggleFullscreen(); break;
        case WindowCommand::screenshot: arrivals_.emplace_back(Screenshot{}); break;
        case WindowCommand::toggleMute:
            std::cerr << (volume_.toggleMute() ? "quatro: sound off (Ctrl+M turns it on)\n" : "quatro: sound on\n");
            break;
        case WindowCommand::none: break;
    }
}

// A replay gives each key and screenshot to the first wait that reaches its
// time on the program clock. Delivered only in a wait that returns a time
// later than every wait before it, each reaches the game in the replay in
// this very wait, and so at the same point of the game.
void WindowBackend::deliver(Machine& machine, ProgramTime reached) {
    if (reached > lastReached_) {
        std::vector<std::string> typed;
        const auto record = [&] {
            if (recording_ && !typed.empty()) recording_->keys(reached, std::move(typed));
            typed.clear();
        };
        for (Arrival& arrival : arrivals_) {
            if (std::string* key = std::get_if<std::string>(&arrival)) {
                // A key dropped by a full buffer never reached the game.
                if (machine.typeKey(*key)) typed.push_back(std::move(*key));
            } else {
                record();
                takeScreenshot(machine.display(), reached);
            }
        }
        record();
        arrivals_.clear();
    }
    lastReached_ = reached;
}

namespace {

// In the current folder, else (an install under Program Files) in the
// system's folder for pictures, if it has one.
std::filesystem::path writeScreenshot(const Display& display) {
    try {
        return writeNumberedScreenshot(display, {});
    } catch (const std::runtime_error&) {
        const std::optional<std::filesystem::path> folder = fallbackScreenshotFolder();
        if (!folder) throw;
        std::error_code ignored;  // a folder that cannot be made fails the writing below
        std::filesystem::create_directories(*folder, ignored);
        return writeNumberedScreenshot(display, *folder);
    }
}

}  // namespace

void WindowBackend::takeScreenshot(const Display& display, ProgramTime at) {
    try {
        const std::filesystem::path file = writeScreenshot(display);
        std::cerr << "quatro: screenshot " << file.string() << '\n';
        if (recording_) recording_->shot(at, file);
    } catch (const std::runtime_error& error) {
        std::cerr << "quatro: " << error.what() << '\n';
    }
}

void WindowBackend::presentIfDue(Machine& machine, bool now) {
    if (video_.presentIfDue(machine.display(), now)) {
        machine.speaker().forget(anchor_.programFor(hostNow()) - speakerMemory);
    }
}

namespace {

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

int runWindow(const WindowOptions& options, const std::function<void(Machine&)>& game,
              const MakeWindowBackend& makeBackend) {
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
    std::unique_ptr<WindowBackend> backend;
    try {
        backend = makeBackend ? makeBackend(options) : std::make_unique<WindowBackend>(options);
    } catch (const std::runtime_error& error) {
        std::cerr << "quatro: " << error.what() << '\n';
        return 1;
    }
    Machine machine(*backend, options.machine);
    AudioOutput audio(machine.speaker(), backend->clock(), backend->volume());
    backend->playOn(audio);
    int status = 0;
    try {
        game(machine);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::runtime_error& error) {
        // A picture that cannot be read.
        std::cerr << "quatro: " << error.what() << '\n';
        status = 1;
    }
    backend->end(machine.now());
    return status;
}

}  // namespace quatro
