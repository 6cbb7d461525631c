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

    // The one wait. Pumps events (typing keys into machine.keyboard()),
    // presents the screen if it changed, and sleeps.
    //  - untilKey false: the game has done work up to `now` on the clock of
    //    work; return once real time has caught up with it (the window) or at
    //    once (headless). The program clock stays at `now`.
    //  - untilKey true: the game waits for a key and none is queued; return
    //    once one is (or when the backend has let time pass), with the
    //    program time reached, which may be later than `now`.
    // May throw ProgramExit.
    virtual ProgramTime wait(Machine& machine, ProgramTime now, bool untilKey) = 0;

    // The game polls the keyboard with nothing else to do: the poll before
    // found no key, nothing but this poll has touched the machine since,
    // and this one, finding none, has brought the clock of work to `now`.
    // Every poll until a key arrives would do the same, so the backend may
    // let them pass unseen, returning no later than anything else could
    // change (a key, the sound): it returns the program time reached, and
    // the machine moves its clock on to the first of the polls that would
    // have begun from then on. A backend that keeps nothing in step with
    // real time returns `now`.
    virtual ProgramTime waitIdle(Machine& machine, ProgramTime now) { return wait(machine, now, false); }
};

}  // namespace quatro
