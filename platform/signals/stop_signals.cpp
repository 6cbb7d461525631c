/*
 * Turns a caught stop signal into 128 plus its number, thrown or returned: SIGTERM (15) gives 143.
 */
#include "platform/signals/stop_signals.hpp"

#include "platform/machine/backend.hpp"

namespace quatro {

void stopIfSignalled() {
    if (const int signal = takeStopSignal()) throw ProgramExit{128 + signal};
}

int stoppedStatus() {
    takeStopSignal();
    return 128 + lastStopSignal();
}

}  // namespace quatro
