#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/clock/clock_anchor.hpp"
#include "platform/machine/backend.hpp"
#include "platform/machine/machine.hpp"
#include "platform/sdl/audio.hpp"
#include "platform/sdl/recording.hpp"
#include "platform/sdl/video.hpp"

namespace quatro {

struct WindowOptions {
    Machine::Options machine;
    // False for "--speed max": the work is not held back to real time
    // (waits for a key still sleep).
    bool paced = true;
    VideoOptions video;
    int volume = 100;                  // percent of the speaker's loudness in a sound file
    bool speakerFilter = false;        // the sound as from a small speaker in its case
    std::filesystem::path recordFile;  // empty: no recording
};

// The one wait in a window: events pumped, the screen presented, the clock of
// work held back to real time. Keys and screenshots reach the game at a
// program time that a replay of the recording reaches in the same wait.
class WindowBackend : public Backend {
public:
    // Throws NoWindow, or std::runtime_error when the recording cannot be written.
    explicit WindowBackend(const WindowOptions& options);

    ProgramTime wait(Machine& machine, ProgramTime now, bool untilKey) override;
    ProgramTime waitIdle(Machine& machine, ProgramTime now) override;
    const ClockAnchor& clock() const { return anchor_; }
    // The device the speaker plays on, kept resting while it has nothing to play.
    void playOn(AudioOutput& audio) { audio_ = &audio; }
    const Volume& volume() const { return volume_; }
    // The session ends at `now`: the recording's last wait.
    void end(ProgramTime now);

private:
    struct Screenshot {};
    // A key for the game, or F12: what has come from the window and not yet reached the game.
    using Arrival = std::variant<std::string, Screenshot>;

    ProgramTime keepPace(Machine& machine, ProgramTime now);
    ProgramTime waitForKey(Machine& machine, ProgramTime now);
    void pump();
    void sleepFor(ProgramTime duration);
    void handle(const SDL_Event& event);
    void handleKeyPress(const SDL_KeyboardEvent& press);
    void deliver(Machine& machine, ProgramTime reached);
    void takeScreenshot(const Display& display, ProgramTime at);
    // At once (`now`) when the game has nothing more to show until a key.
    void presentIfDue(Machine& machine, bool now);

    bool paced_;
    Video video_;
    ClockAnchor anchor_;
    Volume volume_;
    AudioOutput* audio_ = nullptr;
    std::optional<Recording> recording_;
    std::vector<Arrival> arrivals_;
    ProgramTime lastReached_ = 0;  // the latest program time a wait has returned
};

// Makes the backend once SDL has started; tests make one that drives the window.
using MakeWindowBackend = std::function<std::unique_ptr<WindowBackend>(const WindowOptions&)>;

// Runs `game` in a window titled "Quatro" with the speaker on the default
// audio device. Returns the exit status: 0 when the game ends or the window
// is closed, 1 with a message on stderr when there is no display, a picture
// cannot be read or the recording cannot be written, or the status of a
// ProgramExit thrown by the game.
int runWindow(const WindowOptions& options, const std::function<void(Machine&)>& game,
              const MakeWindowBackend& makeBackend = {});

}  // namespace quatro
