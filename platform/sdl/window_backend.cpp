/*
 * Runs a game in an SDL window. runWindow brings up SDL, the backend, the machine and the sound in
 * that order, calls the game, and turns the way it ended into an exit status. The backend passes
 * the machine's waits to its pacer, or to a follower when it plays from a host's stream. SDL
 * events become keys, taps and screenshots that go to the pacer or to a partner's link, while
 * window commands change the settings and the volume directly. A stop signal or a closed window
 * leaves as a ProgramExit thrown through the game, so code that handles events must let it pass.
 */
#include "platform/sdl/window_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/capture/png_file.hpp"
#include "platform/host/host.hpp"
#include "platform/host/quiet_standard_error.hpp"
#include "platform/sdl/compose_cache.hpp"
#include "platform/sdl/input.hpp"
#include "platform/sdl/wake_event.hpp"
#include "platform/signals/stop_signals.hpp"
#include "platform/speaker/output_rest.hpp"

namespace quatro {

namespace {

// How often a device that should be resting by now is looked at again (its
// last samples may still be dying away).
constexpr ProgramTime restCheck = milliseconds(100);

// A change of the window's size is kept once no other has followed for this long.
constexpr ProgramTime sizeSettles = milliseconds(500);
// How long a note about the sound stays in the window's title.
constexpr ProgramTime titleNoteShown = milliseconds(2000);

bool isVolumeKeyText(std::string_view text) { return text == "-" || text == "+" || text == "="; }

// With no file name there is no settings file: the run then starts from default Settings and its
// changes are written nowhere.
std::optional<SettingsFile> openSettings(const std::filesystem::path& file) {
    if (file.empty()) return std::nullopt;
    return SettingsFile(file, std::cerr);
}

// Full screen is on if either the command line or the kept settings ask for it. A scale given on
// the command line beats the kept window size; without one, the kept size replaces whatever size
// the options held.
VideoOptions startingVideo(const WindowOptions& options, const Settings& kept) {
    VideoOptions video = options.video;
    video.fullscreen = video.fullscreen || kept.fullscreen;
    if (!video.scale) video.size = kept.window;
    return video;
}

// The settings the run starts with: the kept ones, with the command line's on top.
Settings startingSettings(const WindowOptions& options, const Settings& kept, const Video& video) {
    Settings run = kept;
    // A volume asked for also takes the mute off, or a kept mute would leave the run silent.
    if (options.volume) {
        run.volume = *options.volume;
        run.muted = false;
    }
    // Read back from the window rather than from the options, because the size asked for may have
    // been cut to fit the desktop.
    run.fullscreen = video.fullscreen();
    run.window = video.openedSize();
    return run;
}

}  // namespace

// The initialisers lean on one another: the kept settings are read from the file, the video opens
// with them, the run's settings need the opened video, and the volume needs the run's settings.
// Members are initialised in the order of their declaration, not of this list, so the class must
// declare them in this order too.
WindowBackend::WindowBackend(const WindowOptions& options)
    : settingsFile_(openSettings(options.settingsFile)),
      keptAtStart_(settingsFile_ ? settingsFile_->read() : Settings{}),
      video_(startingVideo(options, keptAtStart_)),
      settings_(keptAtStart_, startingSettings(options, keptAtStart_, video_),
                [this](const Settings& kept, const ChangedSettings& changed) {
                    if (settingsFile_) settingsFile_->write(kept, changed);
                }),
      volume_(settings_.run().volume, settings_.run().muted),
      host_(options.host),
      hostLink_(options.hostLink),
      partnerLink_(options.partnerLink),
      pacer_(*this, options.paced) {
    // The wake ends SDL's wait when the stream has something to give. Once follower_ exists, the
    // pace and both kinds of wait go through it instead of the pacer.
    if (options.hostStream != nullptr) {
        options.hostStream->setWake(wakeTheWindow);
        follower_.emplace(static_cast<PacedHost&>(*this), *options.hostStream);
    }
    if (host_ != nullptr) {
        host_->setWake(wakeTheWindow);
        linkTitle_ = hostLink_;
        setTitle({});
    }
}

void WindowBackend::keepPace(Machine& machine, ProgramTime now) {
    if (follower_) return follower_->keepPace(machine, now);
    pacer_.keepPace(machine, now);
}

ProgramTime WindowBackend::waitForKey(Machine& machine, ProgramTime now) {
    return follower_ ? follower_->waitForKey(machine, now) : pacer_.waitForKey(machine, now);
}

ProgramTime WindowBackend::waitIdle(Machine& machine, ProgramTime now) {
    return follower_ ? follower_->waitIdle(machine, now) : pacer_.waitIdle(machine, now);
}

// Sends one input where it belongs. A screenshot is taken on this side even with a partner's link;
// keys and touches go over that link when there is one and then do not reach the pacer from here.
// The screenshot must be sorted out first, since what is neither that nor a string is taken as a
// TouchInput, and std::get throws on any other kind.
void WindowBackend::arrive(Arrival arrival) {
    if (std::holds_alternative<Screenshot>(arrival)) {
        if (follower_) return follower_->screenshot();
        return pacer_.arrive(Screenshot{});
    }
    if (partnerLink_ != nullptr) {
        if (auto* key = std::get_if<std::string>(&arrival)) return partnerLink_->send(std::move(*key));
        return partnerLink_->send(std::get<TouchInput>(std::move(arrival)));
    }
    if (auto* key = std::get_if<std::string>(&arrival)) return pacer_.arrive(std::move(*key));
    pacer_.arrive(std::get<TouchInput>(std::move(arrival)));
}

// The host's side of a link, run from pump. The partner's inputs go straight to the pacer, as
// arrive would do without a partner's link, and only then is the host told how far the pacer has
// reached.
void WindowBackend::keepLinkUp() {
    if (host_ == nullptr) return;
    for (PartnerInput& input : host_->takeInputs()) {
        if (auto* key = std::get_if<std::string>(&input)) {
            pacer_.arrive(std::move(*key));
        } else {
            pacer_.arrive(std::get<TouchInput>(std::move(input)));
        }
    }
    host_->progress(pacer_.reached());
    const std::vector<std::string> news = host_->takeNews();
    for (const std::string& line : news) std::cerr << "quatro: " << line << '\n';
    if (news.empty()) return;
    // Only the last line of news decides when no partner is joined: one that starts with "refused"
    // leaves the title alone, as nobody left; any other means that the partner has gone.
    linkTitle_ = host_->joined()                      ? hostLink_ + " (parceiro ligado)"
                 : news.back().starts_with("refused") ? linkTitle_
                                                      : hostLink_ + " (o parceiro saiu)";
    // A note on show is not cut short; pump puts the new link title up when the note's time is
    // over.
    if (titleNoteUntil_ == 0) setTitle({});
}

// An empty note brings back the link's title, so setTitle({}) is how a note is taken away.
void WindowBackend::setTitle(const std::string& note) { video_.setTitle(note.empty() ? linkTitle_ : note); }

// Keeps the last screen up with a notice until a key, the window's closing or a stop signal. It
// waits in a loop of its own instead of using handle, so no input reaches the game, which is over
// by now.
int WindowBackend::linkEnded(const Display& display, const std::string& why) {
    std::cerr << "quatro: the link to the host ended: " << why << '\n';
    linkTitle_ = linkEndedNotice;
    setTitle({});
    Display shown = linkEndedScreen(display);
    // The window last presented another Display, so it is marked stale to have this one drawn
    // whatever its change count says.
    video_.markStale();
    video_.presentIfChanged(shown);
    for (SDL_Event event;;) {
        // A stop signal ends it as it ends any run; its catch wakes the wait.
        try {
            stopIfSignalled();
        } catch (const ProgramExit& exit) {
            return exit.status;
        }
        // A failed wait returns 0 and ends the loop before the event is read. The wake event
        // matches nothing here and goes round again, which brings the loop back to
        // stopIfSignalled.
        if (SDL_WaitEvent(&event) == 0 || event.type == SDL_QUIT || event.type == SDL_KEYDOWN) break;
        if (event.type == SDL_WINDOWEVENT) video_.markStale();
        video_.presentIfChanged(shown);
    }
    return linkEndedStatus;
}

void WindowBackend::record(Recording recording) { recording_.emplace(std::move(recording)); }

// A resize still settling is kept now, as no later pump will do it.
void WindowBackend::end(ProgramTime now) {
    keepSize(true);
    if (recording_) recording_->end(now);
}

// One round of the window's upkeep; it may throw ProgramExit, from a stop signal or from a quit
// event. Events are handled before keepSize, so a resize just received restarts the settling time
// before that is checked.
void WindowBackend::pump() {
    stopIfSignalled();
    controllers_.update();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    if (audio_ != nullptr) audio_->keepUp();
    keepSize(false);
    keepLinkUp();
    // Zero stands for no note on show.
    if (titleNoteUntil_ != 0 && now() >= titleNoteUntil_) {
        setTitle({});
        titleNoteUntil_ = 0;
    }
}

// Stores the last size once it has settled, or at once when `now` is true; the parameter hides the
// member now(), hence this->now(). With size changes at 0, 200 and 400 ms, nothing is stored until
// 900 ms, and then only the last size. Clearing resized_ stops it from being stored again.
void WindowBackend::keepSize(bool now) {
    if (!resized_ || (!now && this->now() - resizedAt_ < sizeSettles)) return;
    settings_.change([&](Settings& s) { s.window = resized_; });
    resized_.reset();
}

void WindowBackend::sleepUntil(std::optional<ProgramTime> until) {
    // Rounded up, so as not to wake before the moment slept for; -1 waits for an event.
    int ms = -1;
    if (until) {
        const ProgramTime duration = *until - now();
        // A wait of 1.2 ms becomes 2. A moment already past becomes 1, because a negative number
        // would make SDL wait without end, and the upper bound keeps the cast within an int.
        ms = static_cast<int>(std::clamp<ProgramTime>((duration + milliseconds(1) - 1) / milliseconds(1), 1, INT_MAX));
    }
    SDL_Event event;
    // The event that ended the wait is already off SDL's queue, so it is handled here before pump
    // takes the rest. After a timeout nothing is pumped.
    if (SDL_WaitEventTimeout(&event, ms)) {
        handle(event);
        pump();
    }
}

// Events not listed are dropped, among them the one wakeTheWindow sends: its work is done once the
// wait has ended.
void WindowBackend::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: throw ProgramExit{0};
        case SDL_WINDOWEVENT: handleWindowChange(event.window); break;
        case SDL_KEYDOWN: handleKeyPress(event.key); break;
        case SDL_FINGERDOWN:
            // The first touch brings up the on-screen keys at the next keepUp; a mouse click does
            // not. SDL gives a finger's position as fractions of the window already, which is what
            // tapAt takes.
            touchUsed_ = true;
            tapAt(event.tfinger.x, event.tfinger.y);
            break;
        case SDL_MOUSEBUTTONDOWN: handleClick(event.button); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN: handleController(event); break;
        case SDL_TEXTINPUT: handleText(event.text); break;
        default: break;
    }
}

void WindowBackend::handleWindowChange(const SDL_WindowEvent& change) {
    if (change.event == SDL_WINDOWEVENT_EXPOSED || change.event == SDL_WINDOWEVENT_SIZE_CHANGED) video_.markStale();
    if (change.event == SDL_WINDOWEVENT_MINIMIZED || change.event == SDL_WINDOWEVENT_HIDDEN) {
        // Hiding stops both the pacer and the sound, but showing restarts only the pacer here;
        // keepUp releases the sound later.
        pacer_.hide(now());
        if (audio_ != nullptr) audio_->hold(true);
    }
    if (change.event == SDL_WINDOWEVENT_RESTORED || change.event == SDL_WINDOWEVENT_SHOWN ||
        change.event == SDL_WINDOWEVENT_MAXIMIZED) {
        pacer_.show();
    }
    // Full screen has the desktop's size, not the window's.
    if (change.event == SDL_WINDOWEVENT_SIZE_CHANGED && !video_.fullscreen()) {
        // A further change overwrites the size and restarts the settling time.
        resized_ = WindowSize{change.data1, change.data2};
        resizedAt_ = now();
    }
}

void WindowBackend::handleClick(const SDL_MouseButtonEvent& click) {
    // A finger's press comes as a finger's too.
    if (click.button != SDL_BUTTON_LEFT || click.which == SDL_TOUCH_MOUSEID) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(video_.window(), &width, &height);
    // Turned into fractions of the window: x = 480 in a window 960 wide gives 0.5. A window
    // without width or height would divide by zero.
    if (width > 0 && height > 0) tapAt(static_cast<double>(click.x) / width, static_cast<double>(click.y) / height);
}

void WindowBackend::handleText(const SDL_TextInputEvent& text) {
    // X11 gives Ctrl+Minus its "-" (and Ctrl+Plus its "+" or "=").
    if (std::exchange(volumeKeyPressed_, false) && isVolumeKeyText(text.text)) return;
    for (std::string& key : keysForText(text)) arrive(std::move(key));
}

void WindowBackend::handleKeyPress(const SDL_KeyboardEvent& press) {
    const WindowCommand command = windowCommand(press);
    // Set anew at each key press, so that a flag left over from a volume key that gave no text
    // cannot swallow a "-" typed later.
    volumeKeyPressed_ = command == WindowCommand::volumeDown || command == WindowCommand::volumeUp;
    if (command == WindowCommand::none) {
        // An empty key means that this press gives nothing here; typed characters come through
        // handleText instead.
        std::string key = keyForKeyPress(press.keysym.sym);
        if (!key.empty()) arrive(std::move(key));
        return;
    }
    if (press.repeat && !volumeKeyPressed_) return;  // a held key commands once, but the volume's steps on
    switch (command) {
        case WindowCommand::toggleFullscreen:
            video_.toggleFullscreen();
            // Asked of the window after the toggle, so what is kept is the state it is really in.
            settings_.change([&](Settings& s) { s.fullscreen = video_.fullscreen(); });
            break;
        case WindowCommand::screenshot: arrive(Screenshot{}); break;
        case WindowCommand::toggleMute:
            pressSoundKey(SoundKey::mute);
            std::cerr << (settings_.run().muted ? "quatro: sound off (Ctrl+M turns it on)\n" : "quatro: sound on\n");
            break;
        case WindowCommand::volumeDown: pressSoundKey(SoundKey::volumeDown); break;
        case WindowCommand::volumeUp: pressSoundKey(SoundKey::volumeUp); break;
        case WindowCommand::none: break;
    }
}

// An on-screen key is looked for first, then a pixel of the screen; a tap on the black border does
// nothing. Both are judged by the layout last presented, which is what the user saw.
void WindowBackend::tapAt(double x, double y) {
    TouchInput tap;
    if (auto label = video_.keyAt(x, y)) {
        tap.kind = TouchInput::Kind::press;
        tap.label = std::move(*label);
    } else if (const auto pixel = video_.screenPixelAt(x, y)) {
        tap.x = pixel->first;
        tap.y = pixel->second;
    } else {
        return;
    }
    arrive(std::move(tap));
}

void WindowBackend::handleController(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED) {
        controllers_.plugged(event.cdevice);
    } else if (const auto button = padButtonFor(event.cbutton.button)) {
        touchUsed_ = true;
        TouchInput press;
        press.kind = TouchInput::Kind::pad;
        press.button = *button;
        arrive(std::move(press));
    }
}

// The settings change first, and the volume and the note are then taken from the result. The
// qualified call is needed because this member hides the free function of the same name.
void WindowBackend::pressSoundKey(SoundKey key) {
    settings_.change([key](Settings& s) { quatro::pressSoundKey(s, key); });
    volume_.set(settings_.run().volume, settings_.run().muted);
    showTitleNote(volumeText(settings_.run()));
}

// A new note replaces the one on show and gets the full time.
void WindowBackend::showTitleNote(const std::string& note) {
    setTitle(note);
    titleNoteUntil_ = now() + titleNoteShown;
}

void WindowBackend::handedOver(ProgramTime at, const std::vector<std::string>& keys) {
    if (recording_) recording_->keys(at, keys);
    if (host_ != nullptr) host_->keys(at, keys);
}

// The fallback is asked for only once writing to the first folder has failed. If it offers none,
// the first error goes on to the caller; if the second writing fails too, that error does.
std::filesystem::path writeScreenshot(const Display& display, const std::filesystem::path& folder,
                                      const std::function<std::optional<std::filesystem::path>()>& fallback) {
    try {
        return writeNumberedScreenshot(display, folder);
    } catch (const std::runtime_error&) {
        const std::optional<std::filesystem::path> other = fallback();
        if (!other) throw;
        std::error_code ignored;  // a folder that cannot be made fails the writing below
        std::filesystem::create_directories(*other, ignored);
        return writeNumberedScreenshot(display, *other);
    }
}

// A failure is reported on stderr and in the title but does not stop the game. The recording notes
// the shot only after the file has been written.
void WindowBackend::takeScreenshot(const Display& display, ProgramTime at) {
    try {
        const std::filesystem::path file = writeScreenshot(display, {}, fallbackScreenshotFolder);
        std::cerr << "quatro: screenshot " << file.string() << '\n';
        // SDL takes titles in UTF-8, so the name is converted to that whatever the platform's own
        // encoding of paths, then copied into a plain string.
        const std::u8string name = file.u8string();
        showTitleNote("imagem guardada: " + std::string(name.begin(), name.end()));
        if (recording_) recording_->shot(at, file);
    } catch (const std::runtime_error& error) {
        std::cerr << "quatro: " << error.what() << '\n';
        showTitleNote("a imagem não foi guardada");
    }
}

// The audio device feeds itself; what it may still play is kept. Held, it
// goes on here, once the pacer has anchored the clock where it held.
bool WindowBackend::keepUp(Machine& machine, bool show) {
    const Touch& touch = machine.touch();
    // The panel is rebuilt only when the touch targets have changed since it was last built. Until
    // a finger or a controller's button is used, the picture has the whole window.
    if (touchUsed_ && touch.changeCount() != shownTargets_) {
        KeyPanel keys{{}, touch.highlighted()};
        for (const ScreenKey& key : touch.targets().keys) keys.labels.push_back(key.label);
        video_.showKeys(std::move(keys));
        shownTargets_ = touch.changeCount();
    }
    if (audio_ != nullptr) audio_->hold(false);
    // Returns true only when a picture was really presented. The remaining devices start after the
    // first one, with controllers_.started() as the mark that this has been done.
    if (!show || !video_.presentIfChanged(machine.display())) return false;
    if (!controllers_.started()) startTheRest();
    machine.speaker().forget(clock().programFor(now()) - speakerMemory);
    return true;
}

void WindowBackend::startTheRest() {
    video_.setIcon();
    controllers_.start();
    if (audio_ != nullptr) audio_->start();
}

// What the window does in its own time: the device let go once the speaker
// rests, the title's note taken away, a new size kept. Nothing else but an
// event changes anything.
std::optional<ProgramTime> WindowBackend::idleSleep(const Machine& machine, ProgramTime from) const {
    // Stays empty when nothing is pending, and the window can then sleep until an event. Otherwise
    // the shortest wait wins: with 100 ms for the sound, 1500 for the note and 300 for the size,
    // it is 100.
    std::optional<ProgramTime> sleep;
    const auto until = [&](ProgramTime duration) { sleep = std::min(sleep.value_or(duration), duration); };
    if (audio_ != nullptr && audio_->playing())
        until(std::max(OutputRest::restsFrom(machine.speaker()) - from, restCheck));
    // At least a millisecond, as the moment may already have passed and the difference be
    // negative.
    if (titleNoteUntil_ != 0) until(std::max<ProgramTime>(titleNoteUntil_ - now(), milliseconds(1)));
    if (resized_) until(std::max<ProgramTime>(resizedAt_ + sizeSettles - now(), milliseconds(1)));
    return sleep;
}

namespace {

// With no display reachable, SDL falls back to drivers that show nothing;
// they are a display only when asked for by name (SDL_VIDEODRIVER, as in CI).
bool showsNothing(const char* driver) {
    // SDL returns null when no driver is running, and a string_view must not be built from null.
    const std::string_view name = driver == nullptr ? "" : driver;
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

// Shuts SDL down on whichever way runWindow returns. It must be declared before the backend,
// because locals are destroyed in reverse and the window has to go before SDL_Quit. Without
// copies, it quits only once.
struct SdlSession {
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

}  // namespace

// Returns the exit status: 1 when something fails before the game starts, otherwise what the
// game's end decides, with 0 for a plain return.
int runWindow(const WindowOptions& options, const std::function<void(Machine&)>& game,
              const MakeWindowBackend& makeBackend) {
    std::optional<OutputFile> recordTo;
    try {
        // Opened before SDL starts, so a recording that cannot be written ends the run before a
        // window appears.
        if (!options.recordFile.empty()) recordTo.emplace(options.recordFile, "the recording");
    } catch (const OutputStopped&) {
        return stoppedStatus();
    } catch (const OutputError& error) {
        std::cerr << "quatro: " << error.what() << '\n';
        return 1;
    }
    drawWithoutGraphicsProcessor();
    keepComposeTableCached();
    bool started = false;
    {
        // Standard error is quiet only within this block, so that the message about a failed start
        // below can be seen.
        const QuietStandardError quiet;
        started = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    if (!started) {
        std::cerr << "quatro: " << NoWindow().what() << '\n';
        return 1;
    }
    SdlSession session;
    // So that the window stops at once even while nothing else could wake it.
    const StopWake stopWake(wakeTheWindow);
    if (showsNothing(SDL_GetCurrentVideoDriver()) && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
        std::cerr << "quatro: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not usable)\n";
        return 1;
    }
    // The machine holds on to the backend, so it is declared after it and destroyed before it.
    std::unique_ptr<WindowBackend> backend;
    std::optional<Machine> machine;
    try {
        backend = makeBackend ? makeBackend(options) : std::make_unique<WindowBackend>(options);
        machine.emplace(*backend, options.machine);
        // What can stop the game before it starts, before the recording is begun.
        if (options.check) options.check(*machine);
        if (recordTo) backend->record(Recording(std::move(*recordTo), options.machine.startTimeOfDay));
        if (options.host != nullptr) options.host->start(options.machine.startTimeOfDay);
    } catch (const std::runtime_error& error) {
        std::cerr << "quatro: " << error.what() << '\n';
        return 1;
    }
    // Declared last of these, and so destroyed first, since it works on the machine's speaker and
    // on the backend's clock and volume.
    AudioOutput audio(machine->speaker(), backend->clock(), backend->volume(), options.speakerFilter);
    backend->playOn(audio);
    int status = 0;
    try {
        game(*machine);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const LinkEnded& ended) {
        status = backend->linkEnded(machine->display(), ended.what());
    } catch (const std::runtime_error& error) {
        // A picture that cannot be read.
        std::cerr << "quatro: " << error.what() << '\n';
        status = 1;
    }
    // Reached after a plain return and after the exceptions caught above alike, so the window's
    // size is kept and the recording ended in those cases too.
    backend->end(machine->now());
    return status;
}

}  // namespace quatro
