#include "platform/sdl/input.hpp"

#include <unordered_map>

#include "platform/keyboard/key_names.hpp"
#include "platform/keyboard/typed_text.hpp"

namespace quatro {

std::string keyForKeyPress(SDL_Keycode keycode) {
    static const std::unordered_map<SDL_Keycode, std::string> keys = [] {
        std::unordered_map<SDL_Keycode, std::string> map;
        for (const NamedKey& named : namedKeys())
            map.emplace(SDL_GetKeyFromName(std::string(named.sdlName).c_str()), named.key);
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
