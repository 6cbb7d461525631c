#include "platform/sdl/window_manager.hpp"

// Apart from the rest: the X11 headers this brings in define None, Display and other common words.
#include <SDL_syswm.h>
#if defined(QUATRO_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace quatro {

bool noWindowManager(SDL_Window* window) {
#if defined(QUATRO_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* display = info.info.x11.display;
    // A manager that does full screen says so on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool managed = XGetWindowProperty(display, XDefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &count, &after, &data) == Success &&
                         type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    return !managed;
#else
    (void)window;
    return false;
#endif
}

}  // namespace quatro
