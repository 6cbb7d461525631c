#include "platform/sdl/x11_sender.hpp"

// Apart from the rest: the X11 headers this brings in define None, Display and other common words.
#include <SDL_syswm.h>
#if defined(QUATRO_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace quatro {

#if defined(QUATRO_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Well within what a local socket takes at once (Linux's is over 200 KiB),
// so that the sending does not wait either.
constexpr int largestSent = 128 * 1024;

}  // namespace

X11Sender::X11Sender(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return;
    display_ = display;
    window_ = info.info.x11.window;
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    context_ = XCreateGC(display, window_, 0, nullptr);
}

X11Sender::~X11Sender() {
    if (context_ != nullptr) XFreeGC(static_cast<::Display*>(display_), static_cast<GC>(context_));
}

bool X11Sender::send(const SDL_Surface& surface, std::span<const SDL_Rect> areas) {
    long bytes = 0;
    for (const SDL_Rect& area : areas) bytes += 4L * area.w * area.h;
    if (context_ == nullptr || surface.format->BytesPerPixel != 4 || bytes > largestSent) return false;
    auto* display = static_cast<::Display*>(display_);
    // The surface's pixels lent to an image of its size, in this machine's byte order.
    XImage* image = XCreateImage(display, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0,
                                 static_cast<char*>(surface.pixels), static_cast<unsigned>(surface.w),
                                 static_cast<unsigned>(surface.h), 32, surface.pitch);
    if (image == nullptr) return false;
    image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    for (const SDL_Rect& area : areas) {
        XPutImage(display, window_, static_cast<GC>(context_), image, area.x, area.y, area.x, area.y,
                  static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
    }
    image->data = nullptr;  // the surface's
    XDestroyImage(image);
    XFlush(display);
    return true;
}

#else

X11Sender::X11Sender(SDL_Window*) {}
X11Sender::~X11Sender() = default;
bool X11Sender::send(const SDL_Surface&, std::span<const SDL_Rect>) { return false; }

#endif

}  // namespace quatro
