#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/board.hpp"
#include "platform/keyboard/keyboard.hpp"
#include "platform/numbers/single_precision.hpp"
#include "screens/frames.hpp"
#include "screens/screens.hpp"
#include "screens/targets.hpp"
#include "screens/text_entry.hpp"

namespace quatro {

namespace {

constexpr std::string_view demoSentence =
    "ISTO E' UMA DEMONSTRACAO E TEM POR OBJECTIVO MOSTRAR QUE UM JOGO DISPUTADO POR DOIS JOGADORES COM A "
    "MESMA INTELIGENCIA (AQUI SIMULADA PELA I.A. DO COMPUTADOR) TEM COMO RESULTADO A VITORIA DO QUE COMECA "
    "PRIMEIRO.";
static_assert(demoSentence.size() == 211);

constexpr std::string_view levelFrame = "R12;D10;L12;U10";
constexpr int levels = 3;

// Space moves the frame, Return plays; a tap on a box, or anywhere a finger
// covers around it, moves the frame there and plays.
Targets levelTargets(int level) {
    Targets targets = keysOnly("NIVEL", {spaceScreenKey("mover"), enterScreenKey("jogar"), escapeScreenKey("menu")});
    for (int box = 0; box < levels; ++box) {
        const int left = 64 * box + 67;
        targets.areas.push_back({{left, 68, left + 64, 116}, stepsThenReturn((box - level + levels) % levels)});
    }
    return targets;
}

void chooseFirstMoverAtRandom(Session& session) {
    Machine& machine = session.machine;
    machine.seedRandom(machine.clockSeconds());
    session.settings.currentPlayer = randomPick(machine.randomFraction(), 2) + 1;
}

void showSetupScreen(Machine& machine) {
    machine.setScreenMode(2);
    drawDoubleFrame(machine, {120, 40, "R400;D100;L400;U100"}, {140, 50, "R360;D80;L360;U80"}, 130, 45);
}

// Wherever it stands, so a player called so loses the name, and after a
// demonstration both names go: kept on purpose (docs/quirks.md).
void forgetComputerName(std::string& name) {
    if (name == computerName) name.clear();
}

// The name prompt shows the previous name between the brackets; Return alone
// keeps it, so a name once typed cannot be emptied (docs/quirks.md). False on Esc.
bool askName(Machine& machine, int row, std::string_view prompt, std::string& name) {
    machine.locateCursor(row, 20);
    machine.printText(std::string(prompt) + "<" + name + ">", false);
    Targets targets = keysOnly("JOGADORES", {enterScreenKey("confirmar"), escapeScreenKey("menu")});
    targets.takesText = true;
    machine.setTargets(std::move(targets));
    const TextEntry entry = enterText(machine, 10);
    if (!entry.text) return false;
    if (!entry.text->empty()) name = *entry.text;
    return true;
}

bool isOneOf(const std::string& answer, std::string_view accepted) {
    return answer.size() == 1 && accepted.find(answer[0]) != std::string_view::npos;
}

// What an answer to "QUEM COMECA PRIMEIRO" means.
std::string firstMoverAnswer(char answer) {
    switch (answer) {
        case 'C': return "computador";
        case 'J': return "jogador";
        case 'A': return "aleatoriamente";
        default: return std::string("jogador ") + answer;
    }
}

// The answers as the question lists them, each an on-screen key, then
// ENTER to accept the one typed.
Targets firstMoverTargets(std::string_view answers) {
    std::vector<ScreenKey> keys;
    for (const char answer : answers) keys.push_back(characterScreenKey(answer, firstMoverAnswer(answer)));
    keys.push_back(enterScreenKey("confirmar"));
    keys.push_back(escapeScreenKey("menu"));
    return keysOnly("JOGADORES", std::move(keys));
}

// Asks until an answer is accepted: one of `player2First` or `player1First`,
// or "A" for a random draw. Refused answers beep and are blanked. False on Esc.
bool askFirstMover(Session& session, int row, std::string_view question, std::string_view answers,
                   std::string_view player2First, std::string_view player1First) {
    Machine& machine = session.machine;
    for (;;) {
        machine.locateCursor(row, 20);
        machine.printText(question, false);
        machine.setTargets(firstMoverTargets(answers));
        const TextEntry entry = enterText(machine, 1);
        if (!entry.text) return false;
        const std::string& answer = *entry.text;
        if (isOneOf(answer, player2First)) {
            session.settings.currentPlayer = 2;
            return true;
        }
        if (isOneOf(answer, player1First)) {
            session.settings.currentPlayer = 1;
            return true;
        }
        if (isOneOf(answer, "Aa")) {
            chooseFirstMoverAtRandom(session);
            return true;
        }
        machine.beep();
        machine.locateCursor(entry.entryRow, entry.entryColumn);
        machine.printText(" ", true);
    }
}

bool onePlayerDialogue(Session& session) {
    GameSettings& settings = session.settings;
    forgetComputerName(settings.playerName[1]);
    settings.playerName[2] = computerName;
    return askName(session.machine, 10, "NOME DO JOGADOR ", settings.playerName[1]) &&
           askFirstMover(session, 13, "QUEM COMECA PRIMEIRO (C/J/A)?", "CJA", "Cc", "Jj");
}

bool twoPlayerDialogue(Session& session) {
    GameSettings& settings = session.settings;
    forgetComputerName(settings.playerName[1]);
    if (!askName(session.machine, 10, "NOME DO JOGADOR 1 ", settings.playerName[1])) return false;
    forgetComputerName(settings.playerName[2]);
    return askName(session.machine, 12, "NOME DO JOGADOR 2 ", settings.playerName[2]) &&
           askFirstMover(session, 14, "QUEM COMECA PRIMEIRO (1/2/A)?", "12A", "2", "1");
}

// Space moves the frame to the next box, Return plays, Esc leaves.
Screen levelScreen(Session& session) {
    Machine& machine = session.machine;
    machine.locateCursor(6, 6);
    machine.printText("ESCOLHA O NIVEL DE DIFICULDADE", true);
    for (int i = 1; i <= 3; ++i) {
        machine.locateCursor(12, 8 * i + 4);
        machine.printNumber(i, true);
    }
    for (int x = 91; x <= 260; x += 64) {
        machine.setPixel(x, 84);
        machine.drawMacro("R16;D14;L16;U14");
    }
    int& level = session.settings.level;
    level = 0;  // the first box every time, whatever was chosen before (docs/quirks.md)
    for (;;) {
        machine.setPixel(64 * level + 93, 86);
        machine.drawMacro(levelFrame);
        machine.setTargets(levelTargets(level));
        const char code = key::code(machine.waitKey());
        if (code == key::enter) return Screen::game;
        if (code == key::escape) return Screen::menu;
        if (code == key::space) {
            machine.resetPixel(64 * level + 93, 86);
            machine.drawMacro(levelFrame);
            level = (level + 1) % levels;
        }
    }
}

}  // namespace

Screen setupGame(Session& session) {
    GameSettings& settings = session.settings;
    if (settings.demoMode == 1) {
        chooseFirstMoverAtRandom(session);
    } else {
        showSetupScreen(session.machine);
        const bool answered = settings.twoPlayers == 1 ? twoPlayerDialogue(session) : onePlayerDialogue(session);
        if (!answered) return Screen::menu;
    }
    session.game.board.lines = emptyLinesString();
    session.machine.setScreenMode(1);
    settings.demoMarquee = std::string(39, ' ') + std::string(demoSentence);
    // By the player count alone: the demonstration gets the level screen in
    // one-player mode and keeps the last level with two (docs/quirks.md).
    return settings.twoPlayers == 1 ? Screen::game : levelScreen(session);
}

}  // namespace quatro
