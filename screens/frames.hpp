#pragma once

#include <string_view>

#include "platform/machine/machine.hpp"

namespace quatro {

// A frame: its start pixel and a drawing macro of four straight moves.
struct Frame {
    int x;
    int y;
    std::string_view outline;
};

// Two frames, the band between them filled with the one-byte tile "U" from a
// point inside the band.
inline void drawDoubleFrame(Machine& machine, const Frame& first, const Frame& second, int bandX, int bandY) {
    for (const Frame& frame : {first, second}) {
        machine.setPixel(frame.x, frame.y);
        machine.drawMacro(frame.outline);
    }
    machine.floodFillTile(bandX, bandY, "U");
}

}  // namespace quatro
