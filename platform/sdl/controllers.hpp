#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

namespace quatro {

class PadWake;

// The game controllers, each opened as it is plugged in. Nothing of them
// runs until start(): SDL's subsystem takes some milliseconds to start,
// which the window's first picture need not wait for.
//
// Where the system has a pad wake (Linux), SDL does not look at them in its
// own wait for an event: SDL 2's wait would then wake every 3 s, and every
// millisecond while a controller is plugged in. The window reads them itself
// on each wake (update()), and the pad wake's thread wakes the wait when a
// controller is plugged in or out or sends input (platform/host/pad_wake.hpp),
// so that a window that waits for a key sleeps until something happens.
class Controllers {
public:
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    void start();
    bool started() const { return started_; }
    // Turns what the controllers did into SDL's events; before taking them.
    void update();
    // A controller plugged in (opened) or out (closed). Those plugged in
    // before start() come as plugged in too.
    void plugged(const SDL_ControllerDeviceEvent& event);

private:
    struct Closer {
        void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
    };
    void watchOpened();

    bool started_ = false;
    std::vector<std::unique_ptr<SDL_GameController, Closer>> open_;
    // None where SDL looks at the controllers itself; ends before they are closed.
    std::unique_ptr<PadWake> wake_;
};

}  // namespace quatro
