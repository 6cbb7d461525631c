#pragma once

#include <cstdint>

#include "platform/program_time.hpp"

namespace quatro {

// Scan codes of the keys without a character that backends type, beyond the
// arrows and F1 of keyboard.hpp; F1 to F10 are key::f1 + 0..9.
namespace key {
constexpr char home = 71, pageUp = 73, end = 79, pageDown = 81, insert = 82, del = 83;
}  // namespace key

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

// The colour a colour number shows in a screen mode: mode 1 black, cyan,
// magenta, white; mode 2 black and white.
constexpr Rgb screenColour(int mode, int colour) {
    constexpr Rgb black{0x00, 0x00, 0x00}, cyan{0x55, 0xFF, 0xFF}, magenta{0xFF, 0x55, 0xFF}, white{0xFF, 0xFF, 0xFF};
    if (mode == 2) return colour == 0 ? black : white;
    switch (colour) {
        case 1: return cyan;
        case 2: return magenta;
        case 3: return white;
        default: return black;
    }
}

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
};

}  // namespace quatro
