#pragma once

// The signals that ask the program to stop, as the system delivers them.

#include <functional>
#include <memory>

namespace quatro {

// SIGINT, SIGTERM and SIGHUP ask the program to stop; one that was ignored
// when the program started (nohup, a background job) stays ignored. SIGPIPE
// is ignored: a write to a pipe nobody reads fails with EPIPE, as any other
// write fails, and the program finishes its files. On Windows, the console's
// events ask it too, as their nearest signals: Ctrl+C and Ctrl+Break as
// SIGINT (130), the console closing as SIGHUP (129), a log-off or a shut-down
// as SIGTERM (143).
void catchStopSignals();

// The stop signal caught since it was last taken, or 0; taking it forgets it.
int takeStopSignal();

// The last stop signal caught since the start, or 0: never forgotten, for
// the writes that the program's end cuts short.
int lastStopSignal();

// Waits until `descriptor` takes at least the system's atomic pipe write
// (see writeStream), or a stop signal has been caught: then false, and a
// write that would wait is given up. Where the system cannot wait on a
// descriptor (Windows), true at once.
bool waitToWrite(int descriptor);

// Waits `milliseconds` at most; true when a stop signal has been caught.
bool waitForStop(int milliseconds);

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
