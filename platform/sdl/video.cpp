/*
 * Opens an SDL window and keeps a 4:3 picture of the emulated display in it, with optional
 * on-screen keys beside or under it. The helpers work out sizes, rectangles and scaling weights
 * from plain numbers, and Video applies them to the window. Each present picks either the whole
 * window or the changed parts, turns screen rectangles into picture areas through the two
 * ScaleAxis tables, draws those pixels and sends them. The layout is rebuilt only inside present,
 * so the lookups that turn a point into a pixel or key answer for what was last laid out. Whatever
 * alters the window's look sets stale_, which forces the next present to redraw everything.
 */
#include "platform/sdl/video.hpp"

#include <algorithm>
#include <iostream>
#include <string>

#include "platform/clock/clock_anchor.hpp"
#include "platform/display/font.hpp"
#include "platform/display/palette.hpp"
#include "platform/sdl/window_manager.hpp"

namespace quatro {

namespace {

// The screen's size at 4:3, the smallest the window may be.
constexpr int smallestWidth = smallestWindow.width;
constexpr int smallestHeight = smallestWindow.height;
constexpr int defaultScale = 3;

std::string sizeText(WindowSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// The channels of a and b, mixed with `weight` 256ths of b.
Rgb mix(Rgb a, Rgb b, int weight) {
    // Adding 128 before the shift rounds to nearest: 0 and 255 at weight 128 give (32640 + 128) >>
    // 8 = 128. Equal channels come back unchanged at every weight from 0 to 256, which the
    // one-colour shortcut in draw relies on.
    const auto channel = [weight](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>((p * (256 - weight) + q * weight + 128) >> 8);
    };
    return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

// A pixel of 8-bit channels in the surface's format.
std::uint32_t pack(const SDL_PixelFormat& format, Rgb colour) {
    // Setting the whole alpha mask makes the pixel opaque where the format has alpha, and adds
    // nothing where the mask is 0. The plain shifts are right only for formats that pass
    // eightBitChannels.
    return static_cast<std::uint32_t>(colour.red) << format.Rshift |
           static_cast<std::uint32_t>(colour.green) << format.Gshift |
           static_cast<std::uint32_t>(colour.blue) << format.Bshift | format.Amask;
}

// A loss of 0 means the format keeps all 8 bits of that channel. Together with four bytes a pixel,
// this is what lets draw write pixels as 32-bit words.
bool eightBitChannels(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
}

}  // namespace

// SDL_GetError holds the latest failure, so this has to be constructed straight after the call
// that failed, before another SDL call replaces the text.
NoWindow::NoWindow() : std::runtime_error(std::string("cannot open a window (") + SDL_GetError() + ")") {}

void drawWithoutGraphicsProcessor() {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SDL_Rect pictureRect(int windowWidth, int windowHeight) {
    SDL_Rect picture{0, 0, windowWidth, windowHeight};
    // Cross-multiplied to compare the shapes without fractions. A 1000x600 window gives 3000 >
    // 2400, so the height rules: the picture is 800x600 with 100 columns of black on each side. At
    // exactly 4:3 both branches give the same rectangle.
    if (windowWidth * 3 > windowHeight * 4) {
        picture.w = windowHeight * 4 / 3;
    } else {
        picture.h = windowWidth * 3 / 4;
    }
    picture.x = (windowWidth - picture.w) / 2;
    picture.y = (windowHeight - picture.h) / 2;
    return picture;
}

WindowLayout layOutWindow(int windowWidth, int windowHeight, std::size_t keyCount) {
    WindowLayout layout;
    if (keyCount == 0) {
        layout.picture = pictureRect(windowWidth, windowHeight);
        return layout;
    }
    // Room for six keys a band, each a slot with an eighth of it clear around the key.
    constexpr int slots = 6;
    const int count = static_cast<int>(keyCount);
    // The keys go where the window has room to spare. For 1000x600 and two keys: beside is true,
    // band is 200, and the picture is fitted into the remaining 800x600, which it fills.
    const bool beside = windowWidth * 3 > windowHeight * 4;
    const int length = beside ? windowHeight : windowWidth;
    const int band = (beside ? windowWidth : windowHeight) / 5;
    layout.picture =
        pictureRect(beside ? windowWidth - band : windowWidth, beside ? windowHeight : windowHeight - band);
    // Up to six keys keep the same slot size and are centred as a group; more than six share the
    // length evenly. In the 1000x600 example slot is 100 and first is 200, so the two keys are
    // 150x75 at x 825, with y 212 and 312.
    const int slot = length / std::max(slots, count);
    const int first = (length - slot * count) / 2;
    const int across = (beside ? windowWidth : windowHeight) - band + band / 8;
    for (int i = 0; i < count; ++i) {
        const int along = first + i * slot + slot / 8;
        layout.keys.push_back(beside ? SDL_Rect{across, along, band * 3 / 4, slot * 3 / 4}
                                     : SDL_Rect{along, across, slot * 3 / 4, band * 3 / 4});
    }
    return layout;
}

// Builds one tap for each picture position in whole-number arithmetic. With 320 screen pixels over
// 800 positions, multiple is 2, scaled 640 and step 1600. Position 1 falls between two copies of
// pixel 0 and gives {0, 0, 0}; position 2 has at = 2400, so texel 1 and weight 128, giving {0, 1,
// 128}. screenSize must be above zero, as it is a divisor; a pictureSize of zero or less leaves no
// taps.
ScaleAxis::ScaleAxis(int screenSize, int pictureSize) : screenSize_(screenSize) {
    // Position x of the picture samples the scaled-up screen at
    // ((x + 0.5) * scaled / picture - 0.5), here in halves of a picture step.
    const int multiple = std::max(1, pictureSize / screenSize);
    const std::int64_t scaled = static_cast<std::int64_t>(screenSize) * multiple;
    const std::int64_t step = 2 * static_cast<std::int64_t>(pictureSize);
    taps_.reserve(static_cast<std::size_t>(std::max(0, pictureSize)));
    for (int x = 0; x < pictureSize; ++x) {
        // The first positions can lie before the centre of the first texel, where the formula goes
        // negative; holding them at 0 makes them show the first pixel unmixed.
        const std::int64_t at = std::max<std::int64_t>(0, (2 * x + 1) * scaled - pictureSize);
        std::int64_t texel = at / step;
        int weight = static_cast<int>((at % step * 256 + pictureSize) / step);
        // Past the centre of the last texel there is no neighbour to mix with. Holding it there
        // keeps both indices of a tap inside the screen.
        if (texel >= scaled - 1) {
            texel = scaled - 1;
            weight = 0;
        }
        const auto first = static_cast<int>(texel / multiple);
        const auto next = static_cast<int>((texel + 1) / multiple);
        // Rounding can lift the weight to a full 256, which is simply the next pixel. Storing it
        // as an unmixed tap keeps stored weights between 0 and 255, and keeps reach from counting
        // a pixel that contributes nothing.
        if (weight == 256) {
            taps_.push_back({next, next, 0});
        } else if (weight == 0 || next == first) {
            taps_.push_back({first, first, 0});
        } else {
            taps_.push_back({first, next, weight});
        }
    }
}

// Both searches need first and second never to fall along the taps, which the constructor ensures
// by walking the picture from left to right. In the 320 to 800 example, reach(1, 2) is {2, 6}:
// positions 2 to 5 are those that mix pixel 1. The end is excluded, and the range can be empty
// when the picture is so much smaller that some pixels are skipped.
std::pair<int, int> ScaleAxis::reach(int from, int to) const {
    const auto begin =
        std::partition_point(taps_.begin(), taps_.end(), [from](const Tap& t) { return t.second < from; });
    const auto end = std::partition_point(begin, taps_.end(), [to](const Tap& t) { return t.first < to; });
    return {static_cast<int>(begin - taps_.begin()), static_cast<int>(end - taps_.begin())};
}

// A scale takes precedence over a size when both are given. The result is never below the smallest
// window, even on a desktop smaller than that, when a size was asked for.
WindowFit fitWindow(const VideoOptions& options, WindowSize usable) {
    const auto fits = [&](WindowSize size) { return size.width <= usable.width && size.height <= usable.height; };
    if (!options.scale && options.size) {
        // The upper limit is raised to at least the smallest size because std::clamp needs its
        // lower bound not to exceed its upper one.
        const WindowSize size{
            std::clamp(options.size->width, smallestWidth, std::max(smallestWidth, usable.width)),
            std::clamp(options.size->height, smallestHeight, std::max(smallestHeight, usable.height))};
        if (size == *options.size) return {size, {}};
        return {size, "the window's size " + sizeText(*options.size) + " does not fit the desktop's " +
                          sizeText(usable) + "; opening it at " + sizeText(size)};
    }
    const int asked = options.scale.value_or(defaultScale);
    const auto atScale = [](int scale) { return WindowSize{smallestWidth * scale, smallestHeight * scale}; };
    if (fits(atScale(asked))) return {atScale(asked), {}};
    // Steps down one whole scale at a time and stops at 1 whether or not that fits. With 1280x700
    // usable, scale 3 needs 960x720 and is too tall, so the window opens at scale 2, 640x480.
    int scale = asked;
    while (scale > 1 && !fits(atScale(scale))) --scale;
    return {atScale(scale), "a window at scale " + std::to_string(asked) + " (" + sizeText(atScale(asked)) +
                                ") does not fit the desktop's " + sizeText(usable) + "; opening it at scale " +
                                std::to_string(scale) + " (" + sizeText(atScale(scale)) + ")"};
}

Video::Video(const VideoOptions& options) : icon_(options.icon) {
    // The display the window opens on, centred, is the first.
    SDL_Rect usable{0, 0, largestWindowSide, largestWindowSide};
    // On failure the size limit falls back to largestWindowSide and the position is left to SDL's
    // own centring, since there is no known area to centre in.
    const bool bounded = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    const WindowFit fit = fitWindow(options, {usable.w, usable.h});
    if (!fit.note.empty()) std::cerr << "quatro: " << fit.note << '\n';
    opened_ = fit.size;
    // Centred in the usable area, whose origin need not be 0: a 720-high window in 1050 usable
    // rows starting at y 30 opens at y 195.
    const int x = bounded ? usable.x + (usable.w - fit.size.width) / 2 : SDL_WINDOWPOS_CENTERED;
    const int y = bounded ? usable.y + (usable.h - fit.size.height) / 2 : SDL_WINDOWPOS_CENTERED;
    // Hidden until it is full screen, if it starts so, the one way or the other.
    window_.reset(SDL_CreateWindow("Quatro", x, y, fit.size.width, fit.size.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
    if (!window_) throw NoWindow();
    sender_.emplace(window_.get());
    // Has to be known before the first toggleFullscreen, which chooses its method by it.
    coverDisplay_ = noWindowManager(window_.get());
    if (options.fullscreen) toggleFullscreen();
    SDL_ShowWindow(window_.get());
    // Asking for the surface now makes a window that cannot be drawn into fail here, as NoWindow,
    // and not at the first present.
    if (SDL_GetWindowSurface(window_.get()) == nullptr) throw NoWindow();
    SDL_SetWindowMinimumSize(window_.get(), smallestWidth, smallestHeight);
    SDL_DisplayMode mode;
    // SDL gives a negative index on failure, so the first display stands in. A refresh rate of 0
    // means unknown; it would also divide by zero, so the default interval is kept.
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &mode) == 0 &&
        mode.refresh_rate > 0) {
        refreshInterval_ = nanosecondsPerSecond / mode.refresh_rate;
    }
}

void Video::setIcon() {
    if (!icon_) return;
    const RgbaImage icon = icon_();
    // A width of 0 stands for no image and leaves the window's icon as it is.
    if (icon.width == 0) return;
    // SDL copies the pixels; the surface only lends them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.rgba.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window_.get(), surface);
    SDL_FreeSurface(surface);
}

bool Video::fullscreen() const {
    if (coverDisplay_) return covering_;
    // SDL's desktop full-screen flag is made of more than one bit and shares one with plain full
    // screen, so the whole mask is compared; testing for nonzero would accept either kind.
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Video::toggleFullscreen() {
    SDL_Window* window = window_.get();
    // Set for both methods, because the picture must be laid out anew at the new size.
    stale_ = true;
    if (!coverDisplay_) {
        SDL_SetWindowFullscreen(window, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // With no window manager the window covers the display itself, and comes back where it was.
    covering_ = !covering_;
    SDL_Rect to = windowed_;
    if (covering_) {
        // The position and size are saved before the border and bounds change, or leaving full
        // screen would restore the covering rectangle. If the display's bounds cannot be read, the
        // window stays at the place just saved.
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &to) != 0) to = windowed_;
    }
    SDL_SetWindowBordered(window, covering_ ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowPosition(window, to.x, to.y);
    SDL_SetWindowSize(window, to.w, to.h);
}

void Video::setTitle(const std::string& note) {
    // The joined string is a temporary that lives until the end of this statement, long enough for
    // the call to use its characters.
    SDL_SetWindowTitle(window_.get(), note.empty() ? "Quatro" : ("Quatro - " + note).c_str());
}

bool Video::upToDate(const Display& display) const { return !stale_ && display.changeCount() == presentedChange_; }

bool Video::presentIfChanged(Display& display) {
    if (upToDate(display)) return false;
    present(display);
    return true;
}

std::vector<SDL_Rect> Video::present(Display& display) {
    // Fetched on every present, since SDL invalidates the window's surface when the window is
    // resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    // Returning before stale_ and presentedChange_ are touched leaves an out-of-date window marked
    // so, and the next presentIfChanged tries again.
    if (surface == nullptr) return {};
    SDL_Surface* target = canvas(surface);
    const ChangedArea changed = display.takeChangedArea();
    // The tables and rectangles hold for one window size and one screen width, so a change in
    // either calls for a new layout. stale_ starts true, so the first present fills them before
    // they are used.
    const bool whole = stale_ || surface->w != laidOutWidth_ || surface->h != laidOutHeight_ ||
                       display.width() != columns_.screenSize();
    presentedChange_ = display.changeCount();
    stale_ = false;
    if (whole) {
        layOut(surface, display.width());
        // Cleared before anything else is drawn, because draw touches only the picture and would
        // leave old pixels around it.
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));  // the bars
        drawKeys(target);
    }
    std::vector<SDL_Rect> sent;
    const std::vector<PixelRect> screenParts =
        whole ? std::vector<PixelRect>{{0, 0, display.width(), Display::height}} : changed.rectangles();
    for (const PixelRect& part : screenParts) {
        // Widens the changed screen pixels to every picture position that mixes one of them,
        // including blurred edges shared with unchanged neighbours.
        const auto [left, right] = columns_.reach(part.left, part.right);
        const auto [top, bottom] = rows_.reach(part.top, part.bottom);
        const PixelRect area{left, top, right, bottom};
        if (area.empty()) continue;
        draw(target, display, area);
        // reach counts from the picture's corner, while the parts sent are in window coordinates.
        sent.push_back({picture_.x + left, picture_.y + top, area.width(), area.height()});
    }
    // The bars and keys lie outside the picture areas gathered above, so a full redraw sends the
    // whole surface instead.
    if (whole) sent = {{0, 0, surface->w, surface->h}};
    if (sent.empty()) return {};
    if (target != surface) {
        // Both surfaces have the same size, so one rectangle serves as source and destination; SDL
        // converts the pixel format in the copy.
        for (SDL_Rect& part : sent) SDL_BlitSurface(target, &part, surface, &part);
    }
    // The whole window through SDL, which shares the memory with the server.
    if (whole || !sender_->send(*surface, sent)) {
        SDL_UpdateWindowSurfaceRects(window_.get(), sent.data(), static_cast<int>(sent.size()));
    }
    return sent;
}

std::optional<std::pair<int, int>> Video::screenPixelAt(double x, double y) const {
    // The picture is empty until the first layout, and its sides are divisors below.
    if (picture_.w <= 0 || picture_.h <= 0) return std::nullopt;
    const double column = (x * laidOutWidth_ - picture_.x) / picture_.w;
    const double row = (y * laidOutHeight_ - picture_.y) / picture_.h;
    // Excluding 1 keeps the index below the screen's size. With an 800-wide picture at x 100 in a
    // 1000-wide window, x = 0.5 gives column 0.5, pixel 160 of a 320-wide screen.
    if (column < 0 || column >= 1 || row < 0 || row >= 1) return std::nullopt;
    return std::pair{static_cast<int>(column * columns_.screenSize()), static_cast<int>(row * rows_.screenSize())};
}

SDL_Surface* Video::canvas(SDL_Surface* window) {
    if (eightBitChannels(*window->format)) return window;
    // The surface is kept between presents, so that partial drawing adds to what it already holds.
    // A new window size replaces it, and also makes present redraw everything.
    if (!converted_ || converted_->w != window->w || converted_->h != window->h) {
        converted_.reset(SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_RGB888));
    }
    // If the surface could not be made, the window's own is used: fills still work there, but draw
    // returns at once and the picture stays black.
    return converted_ ? converted_.get() : window;
}

void Video::showKeys(KeyPanel keys) {
    // Callers can pass the same panel repeatedly without causing a full redraw.
    if (keys == keys_) return;
    keys_ = std::move(keys);
    stale_ = true;
}

std::optional<std::string> Video::keyAt(double x, double y) const {
    const SDL_Point point{static_cast<int>(x * laidOutWidth_), static_cast<int>(y * laidOutHeight_)};
    // showKeys replaces the labels at once but the rectangles follow at the next present, so the
    // two lists can differ in length in between; both bounds are needed.
    for (std::size_t i = 0; i < keyRects_.size() && i < keys_.labels.size(); ++i) {
        if (SDL_PointInRect(&point, &keyRects_[i])) return keys_.labels[i];
    }
    return std::nullopt;
}

void Video::layOut(const SDL_Surface* window, int screenWidth) {
    WindowLayout layout = layOutWindow(window->w, window->h, keys_.labels.size());
    picture_ = layout.picture;
    keyRects_ = std::move(layout.keys);
    columns_ = ScaleAxis(screenWidth, picture_.w);
    rows_ = ScaleAxis(Display::height, picture_.h);
    // Recorded for present, which compares them with the surface to notice a resize, and for the
    // point lookups, which scale their fractions by them.
    laidOutWidth_ = window->w;
    laidOutHeight_ = window->h;
}

// Each key a frame in the picture's cyan round its label in the game's font,
// all labels as large as the longest fits; the highlighted key filled, its
// label dark.
void Video::drawKeys(SDL_Surface* canvas) const {
    const Rgb cyan = screenColour(1, 1);
    const Rgb white = screenColour(1, 3);
    const Uint32 frame = SDL_MapRGB(canvas->format, cyan.red, cyan.green, cyan.blue);
    const Uint32 black = SDL_MapRGB(canvas->format, 0, 0, 0);
    const Uint32 light = SDL_MapRGB(canvas->format, white.red, white.green, white.blue);
    // Starts at 1 so that a panel of empty labels does not divide by zero when the scale is worked
    // out.
    std::size_t longest = 1;
    for (const std::string& label : keys_.labels) longest = std::max(longest, label.size());
    for (std::size_t i = 0; i < keyRects_.size() && i < keys_.labels.size(); ++i) {
        const SDL_Rect& key = keyRects_[i];
        const std::string& label = keys_.labels[i];
        const bool lit = keys_.highlighted == i;
        const int edge = std::max(1, std::min(key.w, key.h) / 16);
        // The whole key is filled first; the black inner rectangle then leaves a frame `edge`
        // pixels wide, and a highlighted key simply stays filled.
        SDL_FillRect(canvas, &key, frame);
        if (!lit) {
            const SDL_Rect inside{key.x + edge, key.y + edge, key.w - 2 * edge, key.h - 2 * edge};
            SDL_FillRect(canvas, &inside, black);
        }
        const int across = static_cast<int>(label.size()) * font::cellSize;
        const int widest = static_cast<int>(longest) * font::cellSize;
        // The longest label must fit in the width less two edges a side, and the text takes at
        // most half the height. The floor of 1 keeps labels drawn on tiny keys, even where they
        // then overrun.
        const int scale = std::max(1, std::min((key.w - 4 * edge) / widest, key.h / 2 / font::cellSize));
        const int left = key.x + (key.w - across * scale) / 2;
        const int top = key.y + (key.h - font::cellSize * scale) / 2;
        for (std::size_t c = 0; c < label.size(); ++c) {
            // Codes above 127 would be negative where char is signed, so the cast comes before the
            // glyph is looked up.
            const font::Glyph& glyph = font::glyph(static_cast<unsigned char>(label[c]));
            for (int row = 0; row < font::cellSize; ++row) {
                for (int bit = 0; bit < font::cellSize; ++bit) {
                    // The top bit of a glyph row is its leftmost pixel.
                    if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) == 0) continue;
                    const SDL_Rect dot{left + (static_cast<int>(c) * font::cellSize + bit) * scale, top + row * scale,
                                       scale, scale};
                    SDL_FillRect(canvas, &dot, lit ? black : light);
                }
            }
        }
    }
}

// Each pixel of the area from the screen pixels its taps name, so that a
// pixel drawn for a change is the same as one drawn with the whole picture.
void Video::draw(SDL_Surface* canvas, const Display& display, const PixelRect& area) const {
    // The loops below write 32-bit words directly, which would be wrong for other formats.
    if (!eightBitChannels(*canvas->format)) return;
    std::array<Rgb, 4> colours{};
    std::array<std::uint32_t, 4> packed{};
    for (int colour = 0; colour < 4; ++colour) {
        colours[colour] = screenColour(display.screenMode(), colour);
        packed[colour] = pack(*canvas->format, colours[colour]);
    }
    const int width = display.width();
    const std::uint8_t* pixels = display.pixels().data();
    if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
    const auto rowAt = [&](int y) {
        // The pitch is in bytes and may include padding, so the row is found by byte steps before
        // the cast. The pixels pointer is read at each call, after the surface is locked.
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(canvas->pixels) +
                                                static_cast<std::ptrdiff_t>(picture_.y + y) * canvas->pitch) +
               picture_.x;
    };
    for (int y = area.top; y < area.bottom; ++y) {
        const ScaleAxis::Tap& down = rows_.taps()[static_cast<std::size_t>(y)];
        std::uint32_t* row = rowAt(y);
        // A row that mixes the same screen rows as the one above is the same:
        // most rows of a picture scaled up by more than twice.
        if (y > area.top) {
            // Only rows after the area's first may copy, because the row above must have been
            // drawn in this same call; outside the area it may hold an older picture.
            const ScaleAxis::Tap& above = rows_.taps()[static_cast<std::size_t>(y - 1)];
            if (above.first == down.first && above.second == down.second && above.weight == down.weight) {
                std::copy(rowAt(y - 1) + area.left, rowAt(y - 1) + area.right, row + area.left);
                continue;
            }
        }
        const std::uint8_t* upper = pixels + static_cast<std::ptrdiff_t>(down.first) * width;
        const std::uint8_t* lower = pixels + static_cast<std::ptrdiff_t>(down.second) * width;
        for (int x = area.left; x < area.right; ++x) {
            const ScaleAxis::Tap& across = columns_.taps()[static_cast<std::size_t>(x)];
            // Keeps the low two bits, so the value always indexes the four-colour tables.
            const unsigned a = upper[across.first] & 3u;
            const unsigned b = upper[across.second] & 3u;
            const unsigned c = lower[across.first] & 3u;
            const unsigned d = lower[across.second] & 3u;
            // Four equal pixels mix to themselves, so the ready-packed colour gives the same
            // result without the arithmetic.
            if (a == b && a == c && a == d) {
                row[x] = packed[a];
            } else {
                // Mixes across in the upper and lower rows, then down between the two results.
                // With a channel of 255 in b alone, across.weight 128 and down.weight 64, the
                // upper row gives 128, the lower 0, and the pixel (128 * 192 + 128) >> 8 = 96.
                row[x] = pack(*canvas->format, mix(mix(colours[a], colours[b], across.weight),
                                                   mix(colours[c], colours[d], across.weight), down.weight));
            }
        }
    }
    if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
}

}  // namespace quatro
