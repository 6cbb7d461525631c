#pragma once

#include "platform/machine/machine.hpp"

namespace quatro {

// Keeps the three-part title theme queued; called once per title animation step.
void pollBackgroundMusic(Machine& machine, int& musicPhase);

// Starts one of the two closing tunes in the background and returns at once.
void playClosingTune(Machine& machine);

}  // namespace quatro
