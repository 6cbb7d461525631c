#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/backend.hpp"
#include "platform/machine/machine.hpp"
#include "platform/network/follower.hpp"
#include "platform/network/link.hpp"
#include "platform/pacing/pacer.hpp"
#include "platform/sdl/audio.hpp"
#include "platform/sdl/controllers.hpp"
#include "platform/sdl/recording.hpp"
#include "platform/sdl/video.hpp"
#include "platform/settings/settings.hpp"
#include "platform/settings/settings_file.hpp"

namespace quatro {

struct WindowOptions {
    Machine::Options machine;
    // False for "--speed max": the work is not held back to real time
    // (waits for a key still sleep).
    bool paced = true;
    // What the command line asked for wins over the settings for the run;
    // what it did not, the settings give.
    VideoOptions video;
    std::optional<int> volume;         // percent of the speaker's loudness in a sound file
    bool speakerFilter = false;        // the sound as from a small speaker in its case
    std::filesystem::path recordFile;  // empty: no recording
    // Where the player's settings are kept from run to run; empty: nowhere,
    // the defaults.
    std::filesystem::path settingsFile;
    // What can stop the game before it starts (its pictures): run on the
    // machine before the recording is begun. Throws std::runtime_error.
    std::function<void(Machine&)> check;
    // Two players over the network: the window hosts the game for a partner
    // (its title gives the link), or it is the partner, following the host's
    // stream with its own pictures and sound and sending its keys to the host.
    HostLink* host = nullptr;
    std::string hostLink;
    StreamInbox* hostStream = nullptr;
    PartnerLink* partnerLink = nullptr;
};

// F12's screenshot (see writeNumberedScreenshot): into `folder` (empty: the
// current one), else into the folder `fallback` gives, made if need be (the
// user's Pictures\Quatro on Windows, where the game lies under Program
// Files). Returns the file; throws std::runtime_error when neither takes it.
std::filesystem::path writeScreenshot(const Display& display, const std::filesystem::path& folder,
                                      const std::function<std::optional<std::filesystem::path>()>& fallback);

// The one wait in a window, paced by the pacer on SDL's events, video and
// audio device.
class WindowBackend : public Backend, private PacedHost {
public:
    // Throws NoWindow. The recording is not begun here: see record().
    explicit WindowBackend(const WindowOptions& options);

    // Records the session from here on.
    void record(Recording recording);

    void keepPace(Machine& machine, ProgramTime now) override;
    ProgramTime waitForKey(Machine& machine, ProgramTime now) override;
    ProgramTime waitIdle(Machine& machine, ProgramTime now) override;
    const ClockAnchor& clock() const { return follower_ ? follower_->clock() : pacer_.clock(); }
    // The device the speaker plays on, kept resting while it has nothing to
    // play, and started once the first picture is shown.
    void playOn(AudioOutput& audio) { audio_ = &audio; }
    const Volume& volume() const { return volume_; }
    const SettingsKeeper& settings() const { return settings_; }
    // The session ends at `now`: the recording's last wait.
    void end(ProgramTime now);
    // The partner's link has ended: the last picture stays, with the notice,
    // until the window is closed or a key pressed: linkEndedStatus; or a
    // stop signal: its status.
    int linkEnded(const Display& display, const std::string& why);

private:
    // The host's hooks.
    ProgramTime frame() const override { return video_.refreshInterval(); }
    void pump() override;
    void sleepUntil(std::optional<ProgramTime> until) override;
    bool keepUp(Machine& machine, bool show) override;
    std::optional<ProgramTime> idleSleep(const Machine& machine, ProgramTime from) const override;
    void handedOver(ProgramTime at, const std::vector<std::string>& keys) override;
    void takeScreenshot(const Display& display, ProgramTime at) override;

    void handle(const SDL_Event& event);
    void handleWindowChange(const SDL_WindowEvent& change);
    void handleKeyPress(const SDL_KeyboardEvent& press);
    void handleClick(const SDL_MouseButtonEvent& click);
    void handleText(const SDL_TextInputEvent& text);
    // The sound's volume as the key sets it, shown for a moment in the title.
    void pressSoundKey(SoundKey key);
    // A note in the window's title for a moment: the volume, a screenshot.
    void showTitleNote(const std::string& note);
    // The window's size out of full screen, once it has stopped changing (or `now`).
    void keepSize(bool now);
    // A finger or a click at fractions (x, y) of the window.
    void tapAt(double x, double y);
    void handleController(const SDL_Event& event);
    // What has come from the person: to the host, when this is the partner.
    void arrive(Arrival arrival);
    // The host's: what the partner sent, the stream's progress, and news of the link.
    void keepLinkUp();
    // The title: the note, or else the link's.
    void setTitle(const std::string& note);

    // What the first picture does not wait for: the icon, the controllers, the sound.
    void startTheRest();

    // The on-screen keys are drawn once a finger or a pad has been used.
    bool touchUsed_ = false;
    std::optional<std::uint64_t> shownTargets_;
    Controllers controllers_;

    std::optional<SettingsFile> settingsFile_;
    Settings keptAtStart_;
    Video video_;
    SettingsKeeper settings_;
    std::optional<WindowSize> resized_;  // to keep once it settles
    ProgramTime resizedAt_ = 0;          // host time
    ProgramTime titleNoteUntil_ = 0;     // host time; 0: no note
    bool volumeKeyPressed_ = false;      // the last key press stepped the volume: its text is not the game's
    Volume volume_;
    AudioOutput* audio_ = nullptr;
    std::optional<Recording> recording_;
    HostLink* host_;
    std::string hostLink_;
    std::string linkTitle_;
    PartnerLink* partnerLink_;
    Pacer pacer_;
    std::optional<Follower> follower_;
};

// Makes the backend once SDL has started; tests make one that drives the window.
using MakeWindowBackend = std::function<std::unique_ptr<WindowBackend>(const WindowOptions&)>;

// Runs `game` in a window titled "Quatro" with the speaker on the default
// audio device. Returns the exit status: 0 when the game ends or the window
// is closed, 128 + n when signal n asked it to stop (see stopIfSignalled;
// the recording is finished the same), 1 with a message on stderr when there
// is no display, the check fails (nothing recorded), a picture
// cannot be read or the recording cannot be written, or the status of a
// ProgramExit thrown by the game. The recording's file is opened before the
// window appears: a FIFO waits there for its reader, or a stop signal.
int runWindow(const WindowOptions& options, const std::function<void(Machine&)>& game,
              const MakeWindowBackend& makeBackend = {});

}  // namespace quatro
