/*
 * Translates SDL's key, text and controller button events into the game's keys, pad buttons and
 * window commands. Key presses give only the named keys; other characters arrive as text events,
 * so a space, which comes both ways, is dropped from the text. Nothing is kept between calls but
 * two tables, each built on first use.
 */
#include "platform/sdl/input.hpp"

#include <unordered_map>

#include "platform/keyboard/key_names.hpp"
#include "platform/keyboard/typed_text.hpp"

namespace quatro {

// F11 and F12 have no row, so keyForKeyPress gives "" for them; windowCommand takes them.
const std::vector<SdlNamedKey>& sdlNamedKeys() {
    static const std::vector<SdlNamedKey> keys{
        {SDLK_RETURN, "Return"}, {SDLK_ESCAPE, "Esc"}, {SDLK_BACKSPACE, "Backspace"},
        {SDLK_SPACE, "Space"},   {SDLK_TAB, "Tab"},    {SDLK_UP, "Up"},
        {SDLK_DOWN, "Down"},     {SDLK_LEFT, "Left"},  {SDLK_RIGHT, "Right"},
        {SDLK_HOME, "Home"},     {SDLK_END, "End"},    {SDLK_PAGEUP, "PgUp"},
        {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"}, {SDLK_DELETE, "Del"},
        {SDLK_F1, "F1"},         {SDLK_F2, "F2"},      {SDLK_F3, "F3"},
        {SDLK_F4, "F4"},         {SDLK_F5, "F5"},      {SDLK_F6, "F6"},
        {SDLK_F7, "F7"},         {SDLK_F8, "F8"},      {SDLK_F9, "F9"},
        {SDLK_F10, "F10"},
    };
    return keys;
}

std::string keyForKeyPress(SDL_Keycode keycode) {
    static const std::unordered_map<SDL_Keycode, std::string> keys = [] {
        std::unordered_map<SDL_Keycode, std::string> map;
        // The lookup's result is used unchecked, so each name in the table must be one that
        // findNamedKey knows.
        for (const auto& [code, name] : sdlNamedKeys()) map.emplace(code, findNamedKey(name)->key);
        return map;
    }();
    if (keycode == SDLK_KP_ENTER) keycode = SDLK_RETURN;
    const auto found = keys.find(keycode);
    return found == keys.end() ? std::string{} : found->second;
}

std::vector<std::string> keysForText(const SDL_TextInputEvent& text) {
    std::vector<std::string> keys = typeText(text.text).keys;
    // Space came with its key press already.
    std::erase(keys, " ");
    return keys;
}

// Buttons the game does not use, such as X, Y or the shoulders, give nullopt.
std::optional<PadButton> padButtonFor(Uint8 controllerButton) {
    switch (controllerButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::right;
        case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
        default: return std::nullopt;
    }
}

// Must be asked before keyForKeyPress, which ignores modifiers and would give Alt+Enter as a plain
// Return. The first two tests come ahead of the Ctrl check, so F11 and F12 work with or without
// Ctrl. Shift is not looked at: Ctrl+Shift+M also toggles the sound.
WindowCommand windowCommand(const SDL_KeyboardEvent& press) {
    const SDL_Keycode code = press.keysym.sym;
    if (code == SDLK_F11 || (code == SDLK_RETURN && (press.keysym.mod & KMOD_ALT)))
        return WindowCommand::toggleFullscreen;
    if (code == SDLK_F12) return WindowCommand::screenshot;
    // Keys with Ctrl type nothing for the game, so this takes no key from it.
    if (!(press.keysym.mod & KMOD_CTRL)) return WindowCommand::none;
    if (code == SDLK_m) return WindowCommand::toggleMute;
    if (code == SDLK_MINUS || code == SDLK_KP_MINUS) return WindowCommand::volumeDown;
    if (code == SDLK_PLUS || code == SDLK_EQUALS || code == SDLK_KP_PLUS) return WindowCommand::volumeUp;
    return WindowCommand::none;
}

}  // namespace quatro
