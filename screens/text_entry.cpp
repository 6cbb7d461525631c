#include "screens/text_entry.hpp"

#include "platform/keyboard/keyboard.hpp"

namespace quatro {

TextEntry enterText(Machine& machine, int maxLength) {
    TextEntry entry;
    entry.entryRow = machine.cursorRow();
    entry.entryColumn = machine.cursorColumn() + 1;  // one blank after the prompt
    std::string text;
    for (;;) {
        const char code = key::code(machine.waitKey());
        if (code == key::enter) {
            entry.text = text;
            return entry;
        }
        if (code == key::escape) return entry;
        if (code == key::backspace) {
            if (!text.empty()) text.pop_back();
        } else if (static_cast<int>(text.size()) < maxLength) {
            // One character per key, whatever it is: a key without one takes a
            // place as code 0, kept on purpose (docs/quirks.md).
            text += code;
        }
        // The trailing blank wipes a character just deleted.
        machine.locateCursor(entry.entryRow, entry.entryColumn);
        machine.printText(text + " ", true);
    }
}

}  // namespace quatro
