#pragma once

#include "platform/machine/machine.hpp"

namespace quatro {

// The wait behind "Carregue numa tecla para continuar": any key, read by
// polling, and discarded.
inline void waitAnyKey(Machine& machine) {
    while (machine.pollKey().empty()) {
    }
}

}  // namespace quatro
