#pragma once

#include <SDL.h>

#include <span>

namespace quatro {

// Sends a small part of a window's surface to its X11 window inside the
// request, without waiting for the server. SDL's own update of the surface
// shares its memory with the server and so waits for the server's answer
// each time: a wake-up more for each picture. Sends nothing where the window
// is not on X11.
class X11Sender {
public:
    explicit X11Sender(SDL_Window* window);
    ~X11Sender();
    X11Sender(const X11Sender&) = delete;
    X11Sender& operator=(const X11Sender&) = delete;

    // Sends these areas of the surface (the window's own, 32 bits a pixel)
    // to the window; false, having sent none, where it cannot, or they are
    // too large to go without waiting for the server to take them.
    bool send(const SDL_Surface& surface, std::span<const SDL_Rect> areas);

private:
    void* display_ = nullptr;  // SDL's connection
    unsigned long window_ = 0;
    void* context_ = nullptr;  // the graphics context it is drawn with
    void* visual_ = nullptr;
    int depth_ = 0;
};

}  // namespace quatro
