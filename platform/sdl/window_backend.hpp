#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/machine.hpp"

namespace quatro {

struct WindowOptions {
    double startTimeOfDay = 0;  // seconds since midnight when the clock starts
    double speed = 1;
    // False for "--speed max": the work is not held back to real time
    // (waits for a key still sleep).
    bool paced = true;
    std::vector<std::filesystem::path> pictureDirectories;
};

// The part of a window of that size that shows the screen: the largest 4:3
// rectangle, centred, the rest black.
SDL_Rect pictureRect(int windowWidth, int windowHeight);

// The key that a key press without a character gives ("" for none): Return,
// keypad Enter, Esc, Backspace, Tab and Space by their codes; arrows, Home,
// End, PgUp, PgDn, Ins, Del and F1 to F10 as code 0 then the scan code.
std::string keyForKeyPress(SDL_Keycode keycode);

// Runs `game` in a window titled "Quatro" with the speaker on the default
// audio device. Returns the exit status: 0 when the game ends or the window
// is closed, 1 with a message on stderr when there is no display or a
// picture cannot be read, or the status of a ProgramExit thrown by the game.
int runWindow(const WindowOptions& options, const std::function<void(Machine&)>& game);

}  // namespace quatro
