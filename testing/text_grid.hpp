#pragma once

#include <string>

#include "platform/display/display.hpp"

namespace quatro::test_support {

// One row of the screen's text grid, the one reader of it for the tests: a
// byte of code page 860 per cell, '#' where a cell shows no single glyph (the
// headless `text` command prints the same grid, in UTF-8).
inline std::string textRow(const Display& display, int row) {
    std::string line;
    for (int column = 1; column <= display.textColumns(); ++column) {
        const int c = display.cellCharacter(row, column);
        line += c < 0 ? '#' : static_cast<char>(c);
    }
    return line;
}

}  // namespace quatro::test_support
