#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/clock/program_time.hpp"
#include "platform/display/display.hpp"
#include "platform/display/rgba_image.hpp"

namespace quatro {

// There is no window to show the screen in; says SDL's reason.
class NoWindow : public std::runtime_error {
public:
    NoWindow();
};

// The part of a window of that size that shows the screen: the largest 4:3
// rectangle, centred, the rest black.
SDL_Rect pictureRect(int windowWidth, int windowHeight);

// How the window starts.
struct VideoOptions {
    bool fullscreen = false;
    // The window is this many times 320x240, the screen's size at 4:3.
    int scale = 3;
    RgbaImage icon;  // none when empty
};

// The window titled "Quatro" and the screen shown in it, kept at the 4:3
// shape and scaled sharply, presented at most once a display refresh.
class Video {
public:
    explicit Video(const VideoOptions& options);  // throws NoWindow

    // The window must be drawn again whatever the framebuffer does (exposed, resized).
    void markStale() { stale_ = true; }
    void toggleFullscreen();
    // How long until a present is due: the rest of the refresh when the
    // screen has changed, else `idle`.
    ProgramTime untilPresentDue(const Display& display, ProgramTime idle) const;
    // Presents the screen if it changed and a refresh has passed since the
    // last present; returns whether it did.
    bool presentIfDue(const Display& display);

private:
    struct Deleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    template <typename T>
    using Pointer = std::unique_ptr<T, Deleter>;

    void setIcon(const RgbaImage& icon);
    bool upToDate(const Display& display) const;  // the window shows the framebuffer as it is
    void present(const Display& display);
    SDL_Texture* prescaled(int width, const SDL_Rect& picture);

    Pointer<SDL_Window> window_;
    Pointer<SDL_Renderer> renderer_;
    Pointer<SDL_Texture> screen_;     // the framebuffer in its colours, scaled by nearest neighbour
    Pointer<SDL_Texture> prescaled_;  // whole multiples of it, scaled linearly to the window
    int screenWidth_ = 0;
    int prescaledWidth_ = 0;
    int prescaledHeight_ = 0;
    ProgramTime refreshInterval_ = nanosecondsPerSecond / 60;
    ProgramTime lastPresent_ = 0;  // host time
    std::uint64_t presentedChange_ = 0;
    bool stale_ = true;
};

}  // namespace quatro
