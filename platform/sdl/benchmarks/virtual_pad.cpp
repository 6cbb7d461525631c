// Loaded into the game before SDL (LD_PRELOAD): once the game starts SDL's
// game controllers, a virtual controller is plugged in, so that window_cost.sh
// can measure what the window costs with a pad attached, in any build.

#include <SDL.h>
#include <dlfcn.h>

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    using InitSubSystem = int (*)(Uint32);
    static const auto sdlInitSubSystem = reinterpret_cast<InitSubSystem>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
    static bool plugged = false;
    const int result = sdlInitSubSystem(flags);
    if (result == 0 && (flags & (SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER)) != 0 && !plugged) {
        plugged = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1) >= 0;
    }
    return result;
}
