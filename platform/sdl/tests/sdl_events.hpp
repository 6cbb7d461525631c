#pragma once

#include <SDL.h>

#include <cstring>

namespace quatro::test_support {

// Events as the window receives them from a person.
inline SDL_Event keyPress(SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = code;
    press.key.keysym.mod = modifiers;
    return press;
}

inline SDL_Event textInput(const char* utf8) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strncpy(text.text.text, utf8, sizeof text.text.text - 1);
    return text;
}

// A finger on the window at fractions (x, y) of its width and height.
inline SDL_Event fingerDown(float x, float y) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = x;
    finger.tfinger.y = y;
    return finger;
}

inline SDL_Event quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

}  // namespace quatro::test_support
