#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "screens/frames.hpp"
#include "screens/screens.hpp"
#include "screens/targets.hpp"

namespace quatro {

namespace {

constexpr int firstOptionRow = 9;

// The options as the menu writes them, "N - WHAT".
std::array<std::string_view, 5> menuOptions(int twoPlayers) {
    return {"1 - COMECAR JOGO", twoPlayers == 0 ? "2 - UM JOGADOR" : "2 - DOIS JOGADORES", "3 - DEMONSTRACAO",
            "4 - INSTRUCOES", "5 - SAIR PARA O DOS"};
}

// Each option's key beside the picture, and a tap on its line inside the
// frame, half the blank row above and below included, chooses it.
Targets menuTargets(int twoPlayers) {
    Targets targets;
    targets.screen = "MENU";
    for (int option = 1; option <= 5; ++option) {
        const std::string_view text = menuOptions(twoPlayers)[static_cast<std::size_t>(option - 1)];
        const ScreenKey key = characterScreenKey(text[0], std::string(text.substr(4)));
        const int top = 8 * (firstOptionRow + 2 * (option - 1) - 1) - 4;
        targets.keys.push_back(key);
        targets.areas.push_back({{61, top, 260, top + 16}, {key.key}});
    }
    return targets;
}

void drawMenu(Machine& machine, int twoPlayers) {
    machine.setScreenMode(1);
    machine.clearScreen();
    // The band between the two frames comes out solid colour 1.
    drawDoubleFrame(machine, {60, 50, "R200;D100;L200;U100"}, {55, 45, "R210;D110;L210;U110"}, 57, 47);
    int row = firstOptionRow;
    for (const std::string_view option : menuOptions(twoPlayers)) {
        machine.locateCursor(row, 11);
        machine.printText(option, true);
        row += 2;
    }
}

// Blanks the whole framed box, frames included, from the top row down.
void wipeBox(Machine& machine) {
    for (int row = 6; row <= 20; ++row) {
        machine.locateCursor(row, 7);
        machine.printText(std::string(28, ' '), true);
    }
}

// Switches between one and two players, rewriting the text after "2 - ".
void switchPlayers(Machine& machine, int& twoPlayers) {
    machine.playTone(1800, 1);
    machine.locateCursor(11, 15);
    // The trailing blanks cover the tail of the longer text.
    machine.printText(twoPlayers == 0 ? "DOIS JOGADORES" : "UM JOGADOR    ", true);
    twoPlayers = 1 - twoPlayers;
}

}  // namespace

Screen mainMenu(Session& session) {
    Machine& machine = session.machine;
    GameSettings& settings = session.settings;
    settings.demoMode = 0;
    session.game.gameDrawn = 0;
    session.game.board.columnHeight = {};
    drawMenu(machine, settings.twoPlayers);
    machine.setTargets(menuTargets(settings.twoPlayers));
    for (;;) {
        const std::string key = machine.pollKey();
        // Compared as text, as the options are: a key without a character
        // starts with code 0 and sorts below every digit.
        if (key > "0" && key < "6" && key != "2") wipeBox(machine);
        if (key == "1") return Screen::setup;
        if (key == "2") switchPlayers(machine, settings.twoPlayers);
        if (key == "3") {
            // Both names become the computer's, and setup then clears them (docs/quirks.md).
            settings.playerName[1] = computerName;
            settings.playerName[2] = settings.playerName[1];
            settings.demoMode = 1;
            return Screen::setup;
        }
        if (key == "4") return Screen::instructions;
        if (key == "5") {
            machine.clearScreen();
            return Screen::exit;
        }
        if (!key.empty()) machine.setTargets(menuTargets(settings.twoPlayers));  // the lines take taps again
    }
}

}  // namespace quatro
