#pragma once

#include <optional>
#include <string>

#include "platform/machine/machine.hpp"

namespace quatro {

// What a text entry ended with: the text on Return, nothing on Esc, and where
// the text was echoed (the caller blanks a refused answer there).
struct TextEntry {
    std::optional<std::string> text;
    int entryRow = 0;
    int entryColumn = 0;
};

// The line editor: the caller has printed its prompt without a line end; the
// text is echoed one column to its right. Backspace deletes, Return ends, Esc
// cancels; any other key is appended while there is room.
TextEntry enterText(Machine& machine, int maxLength);

}  // namespace quatro
