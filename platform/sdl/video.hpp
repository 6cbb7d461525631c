#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock/program_time.hpp"
#include "platform/display/display.hpp"
#include "platform/display/rgba_image.hpp"
#include "platform/sdl/x11_sender.hpp"
#include "platform/settings/settings.hpp"

namespace quatro {

// There is no window to show the screen in; says SDL's reason.
class NoWindow : public std::runtime_error {
public:
    NoWindow();
};

// Before SDL starts: the window's surface in plain memory, not through a
// renderer. A 640x200 picture needs no graphics processor, and OpenGL
// drivers cost tens of megabytes (and much CPU where they emulate one in
// software). The environment's SDL_RENDER_DRIVER still takes precedence
// where SDL needs a renderer for a window's surface.
void drawWithoutGraphicsProcessor();

// The part of a window of that size that shows the screen: the largest 4:3
// rectangle, centred, the rest black.
SDL_Rect pictureRect(int windowWidth, int windowHeight);

// Where the picture and the on-screen keys lie in a window of that size: with
// keys, a band for them is kept beside the picture in a window wider than
// 4:3 and under it in one narrower, and the picture is the largest 4:3
// rectangle in the rest, centred there; without, pictureRect.
struct WindowLayout {
    SDL_Rect picture{};
    std::vector<SDL_Rect> keys;
};
WindowLayout layOutWindow(int windowWidth, int windowHeight, std::size_t keyCount);

// The on-screen keys to draw beside the picture: their labels (code page
// 860) and the one highlighted.
struct KeyPanel {
    std::vector<std::string> labels;
    std::optional<std::size_t> highlighted;
    bool operator==(const KeyPanel&) const = default;
};

// How one axis of the screen spreads over the picture, sharp bilinear: as if
// scaled up by a whole multiple with nearest neighbour first, then linearly
// to the picture, so that pixel edges blur by at most a pixel of the window
// whatever its size. Each position of the picture mixes at most two
// neighbouring pixels of the screen.
class ScaleAxis {
public:
    struct Tap {
        int first = 0;
        int second = 0;  // first, or the next pixel
        int weight = 0;  // of second, in 256ths; 0 when second is first
    };

    ScaleAxis() = default;
    ScaleAxis(int screenSize, int pictureSize);
    int screenSize() const { return screenSize_; }
    const std::vector<Tap>& taps() const { return taps_; }  // one a position of the picture
    // The positions of the picture that mix any screen pixel from `from` up
    // to `to` (excluded): all that a change there can alter.
    std::pair<int, int> reach(int from, int to) const;

private:
    int screenSize_ = 0;
    std::vector<Tap> taps_;
};

// How the window starts.
struct VideoOptions {
    bool fullscreen = false;
    // The window is this many times 320x240, the screen's size at 4:3; when
    // not given, `size`, or else 3 times.
    std::optional<int> scale;
    // Drawn and set once the first picture is shown (see Video::setIcon); none when empty.
    std::function<RgbaImage()> icon;
    std::optional<WindowSize> size;
};

// The window's size out of full screen, kept inside the desktop's usable
// area: at the scale asked for, or the largest whole scale that fits (1 at
// the least); a size asked for is cut to fit. The note says what was changed
// and why; empty when nothing was.
struct WindowFit {
    WindowSize size;
    std::string note;
};
WindowFit fitWindow(const VideoOptions& options, WindowSize usable);

// The window titled "Quatro" and the screen shown in it, kept at the 4:3
// shape and scaled sharply. The screen is drawn straight into the window's
// own surface, in its pixel format, and only where it changed; the whole
// window only when its size changed or it was exposed.
class Video {
public:
    // Says on stderr where the window's size had to be changed to fit.
    explicit Video(const VideoOptions& options);  // throws NoWindow
    // The size the window opened with out of full screen.
    WindowSize openedSize() const { return opened_; }
    bool fullscreen() const;

    // The window must be drawn again whatever the framebuffer does (exposed, resized).
    void markStale() { stale_ = true; }
    void toggleFullscreen();
    // "Quatro", with a note after it when there is one.
    void setTitle(const std::string& note);
    // The display's frame: its refresh, 60 Hz where it does not say.
    ProgramTime refreshInterval() const { return refreshInterval_; }
    // Presents the screen if it changed (or the window must be drawn
    // again); returns whether it did.
    bool presentIfChanged(Display& display);
    // Draws what changed since the last present and sends it to the window;
    // returns the parts of the window sent.
    std::vector<SDL_Rect> present(Display& display);
    SDL_Window* window() const { return window_.get(); }
    // The window's icon, from its options, drawn now: a few milliseconds the
    // first picture need not wait for.
    void setIcon();
    // The screen's pixel under the point at fractions (x, y) of the window's
    // width and height (0 to 1), as last presented; none off the picture.
    std::optional<std::pair<int, int>> screenPixelAt(double x, double y) const;
    // Draws these on-screen keys beside the picture from the next present on
    // (none: the picture has the whole window).
    void showKeys(KeyPanel keys);
    // The label of the on-screen key under the point at fractions (x, y) of
    // the window, as last presented.
    std::optional<std::string> keyAt(double x, double y) const;

private:
    struct Deleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    template <typename T>
    using Pointer = std::unique_ptr<T, Deleter>;

    bool upToDate(const Display& display) const;  // the window shows the framebuffer as it is
    // The surface drawn into: the window's own, or one of 8-bit channels
    // copied to it where the window's pixels are of another kind.
    SDL_Surface* canvas(SDL_Surface* window);
    void layOut(const SDL_Surface* window, int screenWidth);
    void draw(SDL_Surface* canvas, const Display& display, const PixelRect& area) const;
    void drawKeys(SDL_Surface* canvas) const;

    Pointer<SDL_Window> window_;
    std::optional<X11Sender> sender_;  // once the window is there
    std::function<RgbaImage()> icon_;
    WindowSize opened_;
    // Full screen without a window manager (see toggleFullscreen): whether
    // the window covers the display, and where it was before.
    bool coverDisplay_ = false;
    bool covering_ = false;
    SDL_Rect windowed_{};
    Pointer<SDL_Surface> converted_;  // only for windows whose pixels are not 8 bits a channel
    SDL_Rect picture_{};
    KeyPanel keys_;
    std::vector<SDL_Rect> keyRects_;  // where keys_ are drawn
    ScaleAxis columns_;
    ScaleAxis rows_;
    int laidOutWidth_ = 0;
    int laidOutHeight_ = 0;
    ProgramTime refreshInterval_ = nanosecondsPerSecond / 60;
    std::uint64_t presentedChange_ = 0;
    bool stale_ = true;
};

}  // namespace quatro
