#pragma once

#include <SDL.h>

#include "platform/touch/touch.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quatro {

// SDL's key for each named key, by its script name.
struct SdlNamedKey {
    SDL_Keycode code;
    std::string_view name;
};
const std::vector<SdlNamedKey>& sdlNamedKeys();

// The key that a key press without a character gives ("" for none): the
// named keys, keypad Enter as Return.
std::string keyForKeyPress(SDL_Keycode keycode);

// The keys that the characters of a text event give, through the code page.
std::vector<std::string> keysForText(const SDL_TextInputEvent& text);

// The pad's button that a game controller's button is, if the game uses it.
std::optional<PadButton> padButtonFor(Uint8 controllerButton);

// What a key press asks of the window rather than of the game: F11 and
// Alt+Enter full screen, F12 a screenshot, Ctrl+M the sound off and on,
// Ctrl+Minus and Ctrl+Plus (or Ctrl+=, where Plus is shifted) the volume a
// step down and up.
enum class WindowCommand { none, toggleFullscreen, screenshot, toggleMute, volumeDown, volumeUp };
WindowCommand windowCommand(const SDL_KeyboardEvent& press);

}  // namespace quatro
