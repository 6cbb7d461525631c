#pragma once

#include <functional>

#include "platform/machine/machine.hpp"

namespace quatro {

struct WindowOptions {
    Machine::Options machine;
    // False for "--speed max": the work is not held back to real time
    // (waits for a key still sleep).
    bool paced = true;
};

// Runs `game` in a window titled "Quatro" with the speaker on the default
// audio device. Returns the exit status: 0 when the game ends or the window
// is closed, 1 with a message on stderr when there is no display or a
// picture cannot be read, or the status of a ProgramExit thrown by the game.
int runWindow(const WindowOptions& options, const std::function<void(Machine&)>& game);

}  // namespace quatro
