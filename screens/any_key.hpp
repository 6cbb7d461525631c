#pragma once

#include <utility>

#include "platform/display/display.hpp"
#include "platform/machine/machine.hpp"
#include "screens/targets.hpp"

namespace quatro {

// Any key passes: a tap anywhere on the picture, or ENTER beside it, gives
// Return.
inline void offerAnyKey(Machine& machine) {
    Targets targets;
    targets.keys = {enterScreenKey()};
    targets.areas = {{{0, 0, machine.display().width(), Display::height}, {enterScreenKey().key}}};
    machine.setTargets(std::move(targets));
}

// The wait behind "Carregue numa tecla para continuar": any key, read by
// polling, and discarded.
inline void waitAnyKey(Machine& machine) {
    offerAnyKey(machine);
    while (machine.pollKey().empty()) {
    }
}

}  // namespace quatro
