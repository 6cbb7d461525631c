#include <string>

#include "screens/any_key.hpp"
#include "screens/frames.hpp"
#include "screens/screens.hpp"
#include "tables/text_tables.hpp"

namespace quatro {

namespace {

constexpr int linesPerPage = 9;

// Double frame with a striped band, and the underlined title.
void drawInstructionFrame(Machine& machine) {
    machine.setScreenMode(2);
    drawDoubleFrame(machine, {0, 0, "R638;D198;L638;U198"}, {10, 4, "R618;D190;L618;U190"}, 3, 3);
    machine.locateCursor(3, 36);
    machine.printText("INSTRUCOES", true);
    machine.setPixel(280, 24);
    machine.drawMacro("R78");
}

// The next nine entries on every other row, then the prompt.
void showPage(Machine& machine, TableReader& reader) {
    for (int i = 0; i < linesPerPage; ++i) {
        machine.locateCursor(5 + 2 * i, 6);
        machine.printText(reader.nextText(), true);
    }
    machine.locateCursor(23, 25);
    machine.printText("Carregue numa tecla para continuar", true);
}

// Blanks the text lines and the prompt; frames, band and title stay.
void wipePage(Machine& machine) {
    for (int row = 5; row <= 23; ++row) {
        machine.locateCursor(row, 6);
        machine.printText(std::string(71, ' '), true);
    }
}

}  // namespace

Screen showInstructions(Session& session) {
    Machine& machine = session.machine;
    drawInstructionFrame(machine);
    // Page 2 reads on from where page 1 stopped: line 10.
    TableReader reader(Table::instructionLines);
    showPage(machine, reader);
    waitAnyKey(machine, "INSTRUCOES");  // Esc too turns the page (docs/quirks.md)
    wipePage(machine);
    showPage(machine, reader);
    waitAnyKey(machine, "INSTRUCOES");
    return Screen::menu;
}

}  // namespace quatro
