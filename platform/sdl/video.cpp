#include "platform/sdl/video.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "platform/display/palette.hpp"
#include "platform/sdl/clock_anchor.hpp"

namespace quatro {

namespace {

// The screen's size at 4:3, the smallest the window may be.
constexpr int smallestWidth = 320;
constexpr int smallestHeight = 240;

std::uint32_t argb(Rgb colour) {
    return 0xFF000000u | static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 |
           colour.blue;
}

}  // namespace

NoWindow::NoWindow() : std::runtime_error(std::string("cannot open a window (") + SDL_GetError() + ")") {}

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

Video::Video(const VideoOptions& options) {
    const Uint32 fullscreen = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window_.reset(SDL_CreateWindow("Quatro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   smallestWidth * options.scale, smallestHeight * options.scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen));
    if (!window_) throw NoWindow();
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) throw NoWindow();
    SDL_SetWindowMinimumSize(window_.get(), smallestWidth, smallestHeight);
    setIcon(options.icon);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &mode) == 0 &&
        mode.refresh_rate > 0) {
        refreshInterval_ = nanosecondsPerSecond / mode.refresh_rate;
    }
}

void Video::setIcon(const RgbaImage& icon) {
    if (icon.width == 0) return;
    // SDL copies the pixels; the surface only lends them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window_.get(), surface);
    SDL_FreeSurface(surface);
}

void Video::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    stale_ = true;
}

bool Video::upToDate(const Display& display) const {
    return !stale_ && display.changeCount() == presentedChange_;
}

ProgramTime Video::untilPresentDue(const Display& display, ProgramTime idle) const {
    if (upToDate(display)) return idle;
    return std::max<ProgramTime>(0, lastPresent_ + refreshInterval_ - hostNow());
}

bool Video::presentIfDue(const Display& display) {
    if (upToDate(display)) return false;
    const ProgramTime host = hostNow();
    if (host - lastPresent_ < refreshInterval_) return false;  // at most once a refresh
    present(display);
    presentedChange_ = display.changeCount();
    stale_ = false;
    lastPresent_ = host;
    return true;
}

void Video::present(const Display& display) {
    const int width = display.width();
    if (width != screenWidth_) {
        screen_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                        Display::height));
        SDL_SetTextureScaleMode(screen_.get(), SDL_ScaleModeNearest);
        screenWidth_ = width;
        prescaledWidth_ = 0;
    }
    std::array<std::uint32_t, 4> palette{};
    for (int colour = 0; colour < 4; ++colour) palette[colour] = argb(screenColour(display.screenMode(), colour));
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screen_.get(), nullptr, &texels, &pitch) != 0) return;
    const auto& pixels = display.pixels();
    for (int y = 0; y < Display::height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) + y * pitch);
        for (int x = 0; x < width; ++x) row[x] = palette[pixels[static_cast<std::size_t>(y * width + x)] & 3u];
    }
    SDL_UnlockTexture(screen_.get());

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const SDL_Rect picture = pictureRect(outputWidth, outputHeight);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), prescaled(width, picture), nullptr, &picture);
    SDL_RenderPresent(renderer_.get());
}

// Sharp bilinear: scaled up by whole multiples with nearest neighbour first,
// then linearly to the window, so that pixel edges blur by at most a pixel of
// the window whatever its size.
SDL_Texture* Video::prescaled(int width, const SDL_Rect& picture) {
    if (!SDL_RenderTargetSupported(renderer_.get())) return screen_.get();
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
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    return prescaled_.get();
}

}  // namespace quatro
