#pragma once

#include <SDL.h>

namespace quatro {

// Whether full screen would need a window manager that is not there. On a
// bare X server SDL's full screen changes only its own idea of the window's
// size: it draws at the display's size into the window as it was.
bool noWindowManager(SDL_Window* window);

}  // namespace quatro
