#pragma once

#include "platform/host/host_signals.hpp"

namespace quatro {

// Once a stop signal is caught (see catchStopSignals), a backend ends the run
// at its next wait, as it ends any other, so that its files are finished, and
// the program exits with 128 + the signal's number.

// Throws ProgramExit{128 + n} once signal n has been caught (and forgets it).
void stopIfSignalled();

// The status of a run that a stop cut short in a write (see OutputStopped):
// 128 + the last stop signal's number, which is taken as stopIfSignalled takes it.
int stoppedStatus();

}  // namespace quatro
