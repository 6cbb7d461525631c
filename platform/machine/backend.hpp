#pragma once

#include "platform/clock/program_time.hpp"

namespace quatro {

class Machine;

// Thrown from the one wait to end the program from wherever the game is
// (the window was closed, a script ended or could not be read); caught by main.
struct ProgramExit {
    int status = 0;
};

// What shows the machine to a person or a script: the window, or headless.
// The game never calls a backend; the machine does, from its one wait.
class Backend {
public:
    virtual ~Backend() = default;

    // The one wait, in three forms (docs/architecture.md). Each takes in the
    // host's events (keys into machine.keyboard()), presents the screen if it
    // changed, and may throw ProgramExit.

    // The game has done work up to `now` on the clock of work: returns once
    // real time has caught up with it (the window) or at once (headless).
    virtual void keepPace(Machine& machine, ProgramTime now) = 0;
    // The game waits for a key and none is queued: returns once one is, or
    // when time has passed, with the program time reached (not before `now`).
    virtual ProgramTime waitForKey(Machine& machine, ProgramTime now) = 0;
    // An idle poll (Machine::pollKey): nothing but polls finding no key will
    // happen until a key comes, so the backend may sleep through them and
    // return the program time reached, no later than a key or the sound could
    // change anything. A backend that keeps nothing in step with real time
    // keeps pace and returns `now`.
    virtual ProgramTime waitIdle(Machine& machine, ProgramTime now) {
        keepPace(machine, now);
        return now;
    }
};

}  // namespace quatro
