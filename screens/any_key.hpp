#pragma once

#include <string>
#include <utility>

#include "platform/display/display.hpp"
#include "platform/machine/machine.hpp"
#include "screens/targets.hpp"

namespace quatro {

// Any key passes, on the screen named `screen`: a tap anywhere on the
// picture, or ENTER beside it, gives Return.
inline void offerAnyKey(Machine& machine, std::string screen) {
    Targets targets = keysOnly(std::move(screen), {enterScreenKey("continuar")});
    targets.areas = {{{0, 0, machine.display().width(), Display::height}, {targets.keys.front().key}}};
    machine.setTargets(std::move(targets));
}

// The wait behind "Carregue numa tecla para continuar": any key, read by
// polling, and discarded.
inline void waitAnyKey(Machine& machine, std::string screen) {
    offerAnyKey(machine, std::move(screen));
    while (machine.pollKey().empty()) {
    }
}

}  // namespace quatro
