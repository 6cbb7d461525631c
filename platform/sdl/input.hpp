#pragma once

#include <SDL.h>

#include <string>

#include "platform/machine/machine.hpp"

namespace quatro {

// The key that a key press without a character gives ("" for none): the
// named keys by SDL's names for them, keypad Enter as Return.
std::string keyForKeyPress(SDL_Keycode keycode);

// What a key press asks of the window rather than of the game.
enum class WindowCommand { none, toggleFullscreen };

// Types into the machine's keyboard what a key press gives, or returns the
// window command it is (F11, Alt+Enter: full screen).
WindowCommand typeKeyPress(Machine& machine, const SDL_KeyboardEvent& press);
// Types the characters of a text event, through the code page.
void typeTextInput(Machine& machine, const SDL_TextInputEvent& text);

}  // namespace quatro
