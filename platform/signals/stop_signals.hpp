#pragma once

namespace quatro {

// SIGINT, SIGTERM and SIGHUP ask the program to stop: once they are caught,
// a backend ends the run at its next wait, as it ends any other, so that
// its files are finished, and the program exits with 128 + the signal's number.
void catchStopSignals();

// Throws ProgramExit{128 + n} once signal n has been caught (and forgets it).
void stopIfSignalled();

}  // namespace quatro
