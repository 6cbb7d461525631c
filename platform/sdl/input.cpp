#include "platform/sdl/input.hpp"

#include <unordered_map>
#include <utility>

#include "platform/keyboard/key_names.hpp"
#include "platform/keyboard/keyboard.hpp"
#include "platform/keyboard/typed_text.hpp"

namespace quatro {

std::string keyForKeyPress(SDL_Keycode keycode) {
    static const std::unordered_map<SDL_Keycode, std::string> keys = [] {
        std::unordered_map<SDL_Keycode, std::string> map;
        for (const NamedKey& named : namedKeys()) map.emplace(SDL_GetKeyFromName(std::string(named.sdlName).c_str()), named.key);
        return map;
    }();
    if (keycode == SDLK_KP_ENTER) keycode = SDLK_RETURN;
    const auto found = keys.find(keycode);
    return found == keys.end() ? std::string{} : found->second;
}

WindowCommand typeKeyPress(Machine& machine, const SDL_KeyboardEvent& press) {
    const SDL_Keycode code = press.keysym.sym;
    if (code == SDLK_F11 || (code == SDLK_RETURN && (press.keysym.mod & KMOD_ALT))) {
        return press.repeat ? WindowCommand::none : WindowCommand::toggleFullscreen;
    }
    std::string key = keyForKeyPress(code);
    if (!key.empty()) machine.typeKey(std::move(key));
    return WindowCommand::none;
}

void typeTextInput(Machine& machine, const SDL_TextInputEvent& text) {
    // Space came with its key press already.
    for (auto& key : typeText(text.text).keys) {
        if (key != " ") machine.typeKey(std::move(key));
    }
}

}  // namespace quatro
