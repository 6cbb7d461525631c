#pragma once

#include <functional>
#include <memory>

namespace quatro {

// SIGINT, SIGTERM and SIGHUP ask the program to stop: once they are caught,
// a backend ends the run at its next wait, as it ends any other, so that
// its files are finished, and the program exits with 128 + the signal's
// number. On Windows, the console's events ask it too, as their nearest
// signals: Ctrl+C and Ctrl+Break as SIGINT (130), the console closing as
// SIGHUP (129), a log-off or a shut-down as SIGTERM (143).
void catchStopSignals();

// Throws ProgramExit{128 + n} once signal n has been caught (and forgets it).
void stopIfSignalled();

// While it lives, `wake` is called on a thread of its own each time a stop
// signal is caught, for a wait that a signal does not end on its own (SDL's
// wait for an event): `wake` must be safe to call from another thread.
class StopWake {
public:
    explicit StopWake(std::function<void()> wake);
    ~StopWake();
    StopWake(const StopWake&) = delete;
    StopWake& operator=(const StopWake&) = delete;

private:
    struct Waker;
    std::unique_ptr<Waker> waker_;
};

}  // namespace quatro
