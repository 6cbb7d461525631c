#pragma once

#include <SDL.h>

namespace quatro {

// An event of the window's own, sent from any thread: it ends SDL's wait for
// an event, which neither a stop signal nor a controller's device ends by
// itself. The window takes it for nothing but the wake.
inline void wakeTheWindow() {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

}  // namespace quatro
