#include <array>
#include <string>
#include <utility>

#include "platform/numbers/single_precision.hpp"
#include "screens/any_key.hpp"
#include "screens/screens.hpp"
#include "sound/music.hpp"
#include "tables/text_tables.hpp"

namespace quatro {

namespace {

using Remark = std::array<std::string, 3>;

// The closing picture's block slides to the right over copies of its edge
// strip, which widen the frame; then its left side is closed.
void slideClosingPicture(Machine& machine) {
    machine.clearScreen();
    machine.loadScreenImage("ECRAN2");
    const BlockImage slidingPicture = machine.captureBlock(15, 8, 130, 170);
    const BlockImage edgeStrip = machine.captureBlock(0, 8, 14, 170);
    machine.placeBlock(15, 8, slidingPicture);  // on its own copy: the area becomes background
    for (int x = 15; x <= 190; x += 15) {
        machine.placeBlock(x, 8, edgeStrip);
        machine.placeBlock(x, 8, slidingPicture);
        machine.placeBlock(x, 8, slidingPicture);
    }
    machine.placeBlock(195, 8, slidingPicture);
    machine.resetPixel(0, 12);
    machine.drawMacro("R2");
    machine.resetPixel(0, 128);
    machine.drawMacro("R2");
    machine.setPixel(0, 10);
    machine.drawMacro("D120");
    machine.setPixel(2, 12);
    machine.drawMacro("D116");
}

// Remark sets in table order: DT, D0..D2, C0..C2, H0..H2.
int remarkSetIndex(const GameSettings& settings, int gameDrawn) {
    if (gameDrawn == 1) return settings.twoPlayers == 1 ? 0 : 1 + settings.level;
    return (settings.currentPlayer == 2 ? 4 : 7) + settings.level;
}

Remark remarkFromSet(int setIndex, int remarkNumber) {
    TableReader reader = remarkSetReader(setIndex, remarkNumber);
    Remark remark;
    for (std::string& line : remark) line = reader.nextText();
    return remark;
}

// The winner is player 1 by now. The texts stand as the game wrote them,
// "JOCADAS" included (docs/quirks.md).
Remark namedRemark(const std::string& winner, const std::string& loser, int remarkNumber) {
    switch (remarkNumber) {
        case 1: return {winner + " PARA A PROXIMA", "VEZ DE UMA OPORTUNIDADE", "AO " + loser};
        case 2: return {loser + " TENHA MAIS", "ATENCAO AS JOCADAS DO", winner};
        default: return {loser + " POR FAVOR", "NAO SE ATIRE DA PONTE", "ABAIXO"};
    }
}

int drawRemarkNumber(Machine& machine) {
    machine.seedRandom(singleProduct(machine.clockSeconds(), 10));
    return randomPick(machine.randomFraction(), 3) + 1;
}

void printRemark(Machine& machine, const Remark& remark) {
    for (int line = 0; line < 3; ++line) {
        machine.locateCursor(8 + 3 * line, 2);
        machine.printText(remark[static_cast<std::size_t>(line)], true);
    }
}

void printBanner(Machine& machine, int column, std::string_view banner) {
    machine.locateCursor(4, column);
    machine.printText(banner, true);
}

// The banner and the remark by the first rule that holds; a two-player win
// leaves the winner's name in player 1's place, and so does a two-player draw
// that player 2 began: the names are never put back, kept on purpose
// (docs/quirks.md).
void commentOnResult(Machine& machine, GameSettings& settings, int gameDrawn) {
    std::string* names = settings.playerName;
    if (gameDrawn == 0 && settings.twoPlayers == 1) {
        const std::string banner = "* VENCEDOR:" + names[settings.currentPlayer] + " *";
        printBanner(machine, 13 - static_cast<int>(banner.size() / 2), banner);
        const int remarkNumber = drawRemarkNumber(machine);
        if (settings.currentPlayer == 2) std::swap(names[1], names[2]);
        printRemark(machine, namedRemark(names[1], names[2], remarkNumber));
        return;
    }
    if (gameDrawn == 1) {
        printBanner(machine, 9, "* EMPATE *");
    } else if (settings.currentPlayer == 2) {
        printBanner(machine, 9, "* GANHEI *");
    } else {
        printBanner(machine, 6, "* VOCE GANHOU *");
    }
    printRemark(machine, remarkFromSet(remarkSetIndex(settings, gameDrawn), drawRemarkNumber(machine)));
    if (settings.currentPlayer == 2 && settings.twoPlayers == 1) std::swap(names[1], names[2]);
}

}  // namespace

Screen endOfGame(Session& session) {
    Machine& machine = session.machine;
    GameSettings& settings = session.settings;
    machine.beep();
    machine.locateCursor(3, 3);
    machine.printText(" Carregue numa tecla para continuar ", true);
    waitAnyKey(machine, "FIM DO JOGO");
    if (settings.demoMode == 1) return Screen::menu;

    slideClosingPicture(machine);
    commentOnResult(machine, settings, session.game.gameDrawn);
    playClosingTune(machine);  // not stopped: it goes on over the menu (docs/quirks.md)
    machine.locateCursor(23, 4);
    machine.printText("Carregue numa tecla para continuar", true);
    waitAnyKey(machine, "FIM DO JOGO");
    return Screen::menu;
}

}  // namespace quatro
