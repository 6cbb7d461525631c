/*
 * Plays a game in an SDL window with sound. runWindow starts SDL, builds the window backend, a
 * machine on top of it and an audio output, then runs the game until it returns or throws. When
 * control reaches the backend's wait, it turns window events into typed keys, redraws the window
 * if the framebuffer has changed, and sleeps so that program time does not outrun real time. Sound
 * is pulled separately by SDL's audio callback, which asks the speaker what sounds at the current
 * program time. Both sides share one clock anchor that maps host time to program time, so the
 * backend and machine must outlive the audio output.
 */
#include "platform/window_backend.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "platform/backend.hpp"
#include "platform/clock/clock_anchor.hpp"
#include "platform/script.hpp"
#include "platform/speaker.hpp"

namespace quatro {

namespace {

// 960 by 720 is exactly 4:3, so pictureRect fills the first window with no black bars.
constexpr int initialWidth = 960;
constexpr int initialHeight = 720;
// A wait for a key with nothing to show wakes this often, just in case.
constexpr ProgramTime idleWake = milliseconds(250);
// What the speaker keeps of the past: the audio device plays a little behind.
constexpr ProgramTime speakerMemory = milliseconds(2000);
// Only a request: the device may open at another rate, and the wave is built with the rate
// obtained.
constexpr int audioRate = 44100;
// At 44100 Hz, 1024 samples are about 23 ms of sound for each callback.
constexpr Uint16 audioSamples = 1024;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
template <typename T>
using SdlPointer = std::unique_ptr<T, WindowDeleter>;

// The message takes SDL_GetError at construction, so build it straight after the call that failed,
// before another SDL call can replace the text.
class NoWindow : public std::runtime_error {
public:
    NoWindow() : std::runtime_error(std::string("cannot open a window (") + SDL_GetError() + ")") {}
};

// Packs a colour as the ARGB8888 textures expect it, with full alpha: red 255, green 85, blue 85
// gives 0xFFFF5555.
std::uint32_t argb(Rgb colour) {
    return 0xFF000000u | static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 |
           colour.blue;
}

class WindowBackend : public Backend {
public:
    explicit WindowBackend(bool paced);
    ProgramTime wait(Machine& machine, ProgramTime now, bool untilKey) override;
    // The audio output keeps this reference, so whenever wait moves the anchor the sound follows.
    const ClockAnchor& clock() const { return anchor_; }

private:
    void pump(Machine& machine);
    void sleepFor(Machine& machine, ProgramTime duration);
    void handle(Machine& machine, const SDL_Event& event);
    void toggleFullscreen();
    bool upToDate(const Display& display) const;  // the window shows the framebuffer as it is
    ProgramTime untilPresentDue(const Display& display) const;
    void presentIfDue(Machine& machine);
    void present(const Display& display);
    SDL_Texture* prescaled(int width, const SDL_Rect& picture);

    bool paced_;
    // Members are destroyed in reverse order, so the textures go before their renderer and the
    // renderer before its window. SDL frees a renderer's textures along with it, so another order
    // would destroy them twice.
    SdlPointer<SDL_Window> window_;
    SdlPointer<SDL_Renderer> renderer_;
    SdlPointer<SDL_Texture> screen_;     // the framebuffer in its colours, scaled by nearest neighbour
    SdlPointer<SDL_Texture> prescaled_;  // whole multiples of it, scaled linearly to the window
    // Width that screen_ was created for; 0 makes the first present create it.
    int screenWidth_ = 0;
    int prescaledWidth_ = 0;
    int prescaledHeight_ = 0;
    // Used when the display does not report its refresh rate: about 16.7 ms.
    ProgramTime refreshInterval_ = nanosecondsPerSecond / 60;
    ProgramTime lastPresent_ = 0;  // host time
    // The display's change count at the last present; a different count now means there is
    // something new to draw.
    std::uint64_t presentedChange_ = 0;
    bool stale_ = true;  // the window needs drawing whatever the framebuffer does
    ClockAnchor anchor_;
};

WindowBackend::WindowBackend(bool paced) : paced_(paced) {
    window_.reset(SDL_CreateWindow("Quatro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, initialWidth, initialHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw NoWindow();
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) throw NoWindow();
    SDL_SetWindowMinimumSize(window_.get(), 320, 240);
    SDL_DisplayMode mode;
    // SDL gives a negative index on failure, which becomes display 0. A refresh rate of 0 means
    // unknown, so the default interval stays and the division is never by zero.
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &mode) == 0 &&
        mode.refresh_rate > 0) {
        refreshInterval_ = nanosecondsPerSecond / mode.refresh_rate;
    }
}

// Returns the program time at which the game goes on. A key wait lets time run with the host clock
// and may return before any key has come; paced or unpaced work gets its own time back.
ProgramTime WindowBackend::wait(Machine& machine, ProgramTime now, bool untilKey) {
    pump(machine);
    if (untilKey) {
        // Time passes with real time, so that background music plays out.
        presentIfDue(machine);
        // Checked after pump, so a key that has just arrived is not slept on. The sleep also ends
        // when a postponed redraw falls due.
        if (machine.keyboard().empty()) sleepFor(machine, std::min(idleWake, untilPresentDue(machine.display())));
        presentIfDue(machine);
        // The maximum keeps program time from going backwards when the work is already ahead of
        // the host clock.
        return std::max(now, anchor_.programFor(hostNow()));
    }
    if (!paced_) {
        // Without pacing, the program's time is tied anew to the present moment at each wait, so
        // that the sound and later key waits start from where the work has got to.
        anchor_.set(now, hostNow());
        presentIfDue(machine);
        return now;
    }
    // Never let the clock of work run ahead of real time: sleep it off.
    for (ProgramTime ahead; (ahead = anchor_.untilReached(now, hostNow())) > 0;) {
        // Any event cuts a sleep short, so what is left is measured again on each turn. If the
        // work is 50 ms ahead and a redraw is due in 10 ms, it sleeps about 10 ms, draws, then
        // sleeps off the rest.
        presentIfDue(machine);
        sleepFor(machine, std::min(ahead, untilPresentDue(machine.display())));
    }
    presentIfDue(machine);
    return now;
}

// Empties the event queue without blocking. Closing the window throws from here, through wait and
// the game, up to runWindow.
void WindowBackend::pump(Machine& machine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(machine, event);
}

void WindowBackend::sleepFor(Machine& machine, ProgramTime duration) {
    // Whole milliseconds, rounded down but at least 1: 16.7 ms sleeps 16, and 0.4 ms sleeps 1,
    // since a timeout of 0 would make the caller's loop spin. The upper bound keeps the cast
    // within int.
    const auto ms = static_cast<int>(std::clamp<ProgramTime>(duration / milliseconds(1), 1, INT_MAX));
    SDL_Event event;
    // The wait takes one event off the queue, so that one must be handled here before pump takes
    // the others.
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
            // Exposure can lose what the window showed and a new size moves the picture, so both
            // need a redraw even if the framebuffer is unchanged.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                stale_ = true;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode code = event.key.keysym.sym;
            if (code == SDLK_F11 || (code == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) {
                // Ignoring repeats keeps a held key from flipping the window back and forth. The
                // break leaves the game unaware of the shortcut either way.
                if (!event.key.repeat) toggleFullscreen();
                break;
            }
            // Empty for keys that produce text: those arrive as SDL_TEXTINPUT, with layout and
            // shift applied, and would be typed twice if taken here too.
            std::string key = keyForKeyPress(code);
            if (!key.empty()) machine.typeKey(std::move(key));
            break;
        }
        case SDL_TEXTINPUT:
            // Space came with its key press already.
            for (auto& key : typeText(event.text.text).keys) {
                if (key != " ") machine.typeKey(std::move(key));
            }
            break;
        default:
            break;
    }
}

void WindowBackend::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // The desktop kind of full screen keeps the monitor's resolution; pictureRect fits the picture
    // into it.
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    stale_ = true;
}

bool WindowBackend::upToDate(const Display& display) const {
    return !stale_ && display.changeCount() == presentedChange_;
}

ProgramTime WindowBackend::untilPresentDue(const Display& display) const {
    // With nothing to draw there is no deadline, so callers get the idle interval as the longest
    // sleep.
    if (upToDate(display)) return idleWake;
    return std::max<ProgramTime>(0, lastPresent_ + refreshInterval_ - hostNow());
}

void WindowBackend::presentIfDue(Machine& machine) {
    const Display& display = machine.display();
    if (upToDate(display)) return;
    // Read before drawing, so the interval runs from the start of one present to the start of the
    // next and drawing time does not lower the frame rate.
    const ProgramTime host = hostNow();
    if (host - lastPresent_ < refreshInterval_) return;  // at most once a refresh
    present(display);
    presentedChange_ = display.changeCount();
    stale_ = false;
    lastPresent_ = host;
    // Drops the speaker's old schedule as the picture advances, keeping two seconds because the
    // audio callback may still ask for the recent past.
    machine.speaker().forget(anchor_.programFor(host) - speakerMemory);
}

void WindowBackend::present(const Display& display) {
    const int width = display.width();
    // The framebuffer's width can change between presents, and a texture's size is fixed, so a new
    // width needs a new texture.
    if (width != screenWidth_) {
        screen_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                        Display::height));
        SDL_SetTextureScaleMode(screen_.get(), SDL_ScaleModeNearest);
        screenWidth_ = width;
        // Zero matches no scaled width, so prescaled makes its texture anew too.
        prescaledWidth_ = 0;
    }
    std::array<std::uint32_t, 4> palette{};
    // Looked up on every present, because the colours depend on the screen mode.
    for (int colour = 0; colour < 4; ++colour) palette[colour] = argb(screenColour(display.screenMode(), colour));
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen_.get(), nullptr, &texels, &pitch) != 0) return;
    const auto& pixels = display.pixels();
    for (int y = 0; y < Display::height; ++y) {
        // Pitch is in bytes and may exceed four times the width, so rows are stepped in bytes
        // before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) + y * pitch);
        // The mask keeps the index within the four palette entries.
        for (int x = 0; x < width; ++x) row[x] = palette[pixels[static_cast<std::size_t>(y * width + x)] & 3u];
    }
    SDL_UnlockTexture(screen_.get());

    int outputWidth = 0;
    int outputHeight = 0;
    // Asks for real pixels rather than window units, which differ on high-DPI displays.
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const SDL_Rect picture = pictureRect(outputWidth, outputHeight);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    // Clearing to black paints the bars that the 4:3 picture leaves uncovered.
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), prescaled(width, picture), nullptr, &picture);
    SDL_RenderPresent(renderer_.get());
}

// Sharp bilinear: scaled up by whole multiples with nearest neighbour first,
// then linearly to the window, so that pixel edges blur by at most a pixel of
// the window whatever its size.
SDL_Texture* WindowBackend::prescaled(int width, const SDL_Rect& picture) {
    // Without render targets the framebuffer is stretched directly by nearest neighbour: sharp,
    // but with uneven pixel sizes.
    if (!SDL_RenderTargetSupported(renderer_.get())) return screen_.get();
    // For a 640 by 200 framebuffer in a 960 by 720 picture the factors are 960 / 640 = 1 and 720 /
    // 200 = 3, giving a 640 by 600 texture. The minimum of 1 covers pictures smaller than the
    // framebuffer.
    const int scaledWidth = width * std::max(1, picture.w / width);
    const int scaledHeight = Display::height * std::max(1, picture.h / Display::height);
    if (scaledWidth != prescaledWidth_ || scaledHeight != prescaledHeight_) {
        prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           scaledWidth, scaledHeight));
        if (!prescaled_) return screen_.get();
        SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
        prescaledWidth_ = scaledWidth;
        prescaledHeight_ = scaledHeight;
    }
    SDL_SetRenderTarget(renderer_.get(), prescaled_.get());
    SDL_RenderCopy(renderer_.get(), screen_.get(), nullptr, nullptr);
    // Drawing must return to the window here, as the caller's next copy goes to the current
    // target.
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return prescaled_.get();
}

// Sends standard error to /dev/null while it lives.
class QuietStandardError {
public:
    // Works on the file descriptor, so it also silences C libraries that bypass std::cerr. It
    // affects the whole process: print messages of our own only after it is gone.
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY);
        // Redirects only if the old descriptor was saved; otherwise it could not be restored.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

// The speaker on the default audio device, or silence when there is none.
// The device renders what the speaker's schedule says sounds at the program
// time that corresponds to now.
class AudioOutput {
public:
    AudioOutput(const Speaker& speaker, const ClockAnchor& clock);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

private:
    static void fill(void* self, Uint8* stream, int length);
    void render(std::span<std::int16_t> out);

    const Speaker& speaker_;
    const ClockAnchor& clock_;
    // Empty until the device has opened, since only then is its sample rate known.
    std::optional<SquareWave> wave_;
    SDL_AudioDeviceID device_ = 0;
};

AudioOutput::AudioOutput(const Speaker& speaker, const ClockAnchor& clock) : speaker_(speaker), clock_(clock) {
    SDL_AudioSpec wanted{};
    wanted.freq = audioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = audioSamples;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    {
        // The sound libraries behind SDL print their own complaints when there
        // is no device; the one line below says all the player needs to know.
        const QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            // Only the rate may differ from the request; SDL converts the rest, so render can
            // count on 16-bit mono.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        }
    }
    if (device_ == 0) {
        std::cerr << "quatro: no audio device (" << SDL_GetError() << "); playing silently\n";
        return;
    }
    wave_.emplace(obtained.freq);  // before the device starts calling back
    // Devices open paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    // Closing stops the callback before wave_ and the rest of this object are destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

// SDL calls this on its audio thread with a length in bytes: 2048 bytes become a span of 1024
// samples.
void AudioOutput::fill(void* self, Uint8* stream, int length) {
    static_cast<AudioOutput*>(self)->render(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(std::int16_t)});
}

void AudioOutput::render(std::span<std::int16_t> out) {
    const ProgramTime programNow = clock_.programFor(hostNow());
    // Callbacks come at slightly uneven times, so the wave normally continues from its own cursor
    // without a break. It jumps to the clock only when the two are further apart than allowedLag.
    if (std::abs(wave_->cursor() - programNow) > allowedLag) wave_->setCursor(programNow);
    wave_->render(speaker_, out);
}

// With no display reachable, SDL falls back to drivers that show nothing;
// they are a display only when asked for by name (SDL_VIDEODRIVER, as in CI).
bool showsNothing(const char* driver) {
    // SDL returns null when no video driver is running, and a string_view must not be built from
    // null.
    const std::string_view name = driver == nullptr ? "" : driver;
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

// Calls SDL_Quit on every way out of runWindow. Declared before the backend and the audio output,
// it is destroyed after them, while their own SDL cleanup still works.
struct SdlSession {
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

}  // namespace

// The largest centred 4:3 rectangle that fits. For 1920 by 1080, 5760 > 4320, so the height
// decides: 1440 wide with x = 240. For 600 by 800 the width decides: 450 high with y = 175.
SDL_Rect pictureRect(int windowWidth, int windowHeight) {
    SDL_Rect picture{0, 0, windowWidth, windowHeight};
    if (windowWidth * 3 > windowHeight * 4) {
        picture.w = windowHeight * 4 / 3;
    } else {
        picture.h = windowWidth * 3 / 4;
    }
    picture.x = (windowWidth - picture.w) / 2;
    picture.y = (windowHeight - picture.h) / 2;
    return picture;
}

std::string keyForKeyPress(SDL_Keycode keycode) {
    // Both sets of codes are treated as consecutive, so F3 becomes key::f1 + 2. F11 falls outside
    // the range and stays with the window.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F10) return key::extended(static_cast<char>(key::f1 + (keycode - SDLK_F1)));
    switch (keycode) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return std::string(1, key::enter);
        case SDLK_ESCAPE: return std::string(1, key::escape);
        case SDLK_BACKSPACE: return std::string(1, key::backspace);
        case SDLK_TAB: return std::string(1, '\t');
        case SDLK_SPACE: return std::string(1, key::space);
        case SDLK_UP: return key::extended(key::up);
        case SDLK_DOWN: return key::extended(key::down);
        case SDLK_LEFT: return key::extended(key::left);
        case SDLK_RIGHT: return key::extended(key::right);
        case SDLK_HOME: return key::extended(key::home);
        case SDLK_END: return key::extended(key::end);
        case SDLK_PAGEUP: return key::extended(key::pageUp);
        case SDLK_PAGEDOWN: return key::extended(key::pageDown);
        case SDLK_INSERT: return key::extended(key::insert);
        case SDLK_DELETE: return key::extended(key::del);
        default: return {};
    }
}

int runWindow(const WindowOptions& options, const std::function<void(Machine&)>& game) {
    // A 640x200 picture needs no graphics processor, and OpenGL drivers cost
    // tens of megabytes (and much CPU where they emulate one in software).
    // The environment's SDL_RENDER_DRIVER still takes precedence.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    bool started = false;
    {
        // Probing for a display, the window libraries print their own complaints.
        const QuietStandardError quiet;
        // The result is carried out of the block so that the error is printed once standard error
        // is back.
        started = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    if (!started) {
        std::cerr << "quatro: " << NoWindow().what() << '\n';
        return 1;
    }
    SdlSession session;
    // A driver with no visible output is accepted if the user named it; otherwise the game would
    // run unseen.
    if (showsNothing(SDL_GetCurrentVideoDriver()) && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
        std::cerr << "quatro: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not usable)\n";
        return 1;
    }
    // Optional, so that a failed construction can be caught here while the backend lives on to the
    // end of the function.
    std::optional<WindowBackend> backend;
    try {
        backend.emplace(options.paced);
    } catch (const NoWindow& error) {
        std::cerr << "quatro: " << error.what() << '\n';
        return 1;
    }
    Machine machine(*backend, {options.startTimeOfDay, options.speed, options.pictureDirectories});
    // Declared last and so destroyed first, also when the game throws: the audio callback stops
    // before the speaker and clock it reads disappear.
    AudioOutput audio(machine.speaker(), backend->clock());
    try {
        game(machine);
    } catch (const ProgramExit& exit) {
        // Closing the window ends here too, with status 0.
        return exit.status;
    } catch (const std::runtime_error& error) {
        // A picture that cannot be read.
        std::cerr << "quatro: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace quatro
