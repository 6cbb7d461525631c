#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard/keyboard.hpp"
#include "platform/touch/touch.hpp"

namespace quatro {

// The on-screen keys, labelled as the game screen's own legend names them.
// `does`: what the key does on the screen that offers it.
inline ScreenKey enterScreenKey(std::string does) { return {"ENTER", std::string(1, key::enter), std::move(does)}; }
inline ScreenKey escapeScreenKey(std::string does) { return {"ESC", std::string(1, key::escape), std::move(does)}; }
inline ScreenKey spaceScreenKey(std::string does) { return {"ESPACO", std::string(1, key::space), std::move(does)}; }
// A key that types its own character, labelled with it.
inline ScreenKey characterScreenKey(char character, std::string does) {
    return {std::string(1, character), std::string(1, character), std::move(does)};
}

// Only those keys beside the picture, and nothing to tap on it, on the screen named `screen`.
inline Targets keysOnly(std::string screen, std::vector<ScreenKey> keys) {
    Targets targets;
    targets.screen = std::move(screen);
    targets.keys = std::move(keys);
    return targets;
}

// A selection that Space moves one step right, round at the end, brought
// `steps` steps on; and so brought and confirmed with Return.
inline std::vector<std::string> steps(int count) {
    return std::vector<std::string>(static_cast<std::size_t>(count), std::string(1, key::space));
}
inline std::vector<std::string> stepsThenReturn(int count) {
    std::vector<std::string> keys = steps(count);
    keys.emplace_back(1, key::enter);
    return keys;
}

}  // namespace quatro
