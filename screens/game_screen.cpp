#include "screens/game_screen.hpp"

#include <string>

#include "platform/keyboard/keyboard.hpp"
#include "screens/screens.hpp"

namespace quatro {

namespace {

constexpr std::string_view arrowOutline = "E3;R2;D6;L2;H3";
constexpr std::string_view cursorOutline = "G4;R3;D4;R2;U4;R3;H4";

int arrowPointY(int player) { return player == 1 ? 75 : 91; }
int cursorTipX(int column) { return 20 * column + 153; }

// The computer player thinks on the machine itself.
class MachineThinkingHost final : public ThinkingHost {
public:
    explicit MachineThinkingHost(Machine& machine) : machine_(machine) {}
    void locateCursor(int row, int column) override { machine_.locateCursor(row, column); }
    void printText(std::string_view text, bool lineEnd) override { machine_.printText(text, lineEnd); }
    void seedRandom(double seed) override { machine_.seedRandom(seed); }
    double clockSeconds() override { return machine_.clockSeconds(); }
    double randomFraction() override { return machine_.randomFraction(); }
    std::string pollKey() override { return machine_.pollKey(); }
    void evaluationStep() override { machine_.evaluationStep(); }

private:
    Machine& machine_;
};

}  // namespace

void GameScreen::showGameScreen() {
    Machine& machine = session_.machine;
    machine.clearScreen();
    machine.loadScreenImage("ECRAN1");
    machine.locateCursor(10, 4);
    machine.printText(session_.settings.playerName[1], true);
    machine.locateCursor(12, 4);
    machine.printText(session_.settings.playerName[2], true);
}

void GameScreen::showTurnArrow(int player) {
    Machine& machine = session_.machine;
    const int y = arrowPointY(player);
    machine.setPixel(120, y);
    machine.drawMacro(arrowOutline);
    machine.floodFill(122, y, 3, 3);
    // Where the other arrow is not drawn the point is already background and nothing changes.
    machine.floodFill(122, arrowPointY(3 - player), 0, 0);
}

std::optional<int> GameScreen::chooseColumnByKeys() {
    int& column = session_.settings.selectedColumn;
    column = 1;  // every choice starts at column 1, also after a full column
    for (;;) {
        drawColumnCursor(column);
        const char code = key::code(session_.machine.waitKey());
        if (code == key::escape) return std::nullopt;
        if (code == key::enter) return column;  // the turn loop erases the cursor
        if (code == key::space) {
            eraseColumnCursor(column);
            column = column % boardColumns + 1;
        }
    }
}

void GameScreen::drawColumnCursor(int column) {
    Machine& machine = session_.machine;
    const int x = cursorTipX(column);
    machine.setPixel(x, 183);
    machine.drawMacro(cursorOutline);
    machine.floodFill(x, 185, 3, 3);
}

void GameScreen::eraseColumnCursor(int column) {
    Machine& machine = session_.machine;
    const int x = cursorTipX(column);
    machine.floodFill(x, 185, 0, 0);
    // The outline again in the background, so that no pixel the fill missed remains.
    machine.resetPixel(x, 183);
    machine.drawMacro(cursorOutline);
}

void GameScreen::clearMessageLine() {
    session_.machine.locateCursor(3, 3);
    session_.machine.printText(std::string(36, ' '), true);
}

void GameScreen::animateDrop(int player, int row, int column) {
    Machine& machine = session_.machine;
    const BlockImage& piece = session_.pieceImage[player];
    const int x = 20 * column + 143;
    const int stop = (7 - row) * 17 + 57;
    // Placed and at once removed: the piece flickers down and the picture beneath is restored.
    for (int y = 45; y <= stop; ++y) {
        machine.placeBlock(x, y, piece);
        machine.placeBlock(x, y, piece);
    }
    const int y = stop + 1;
    machine.floodFill(20 * column + 150, y + 10, 3, 3);  // the hole, so the piece shows over it inverted
    machine.placeBlock(x, y, piece);
}

std::optional<int> GameScreen::chooseComputerColumn() {
    GameSettings& settings = session_.settings;
    MachineThinkingHost host(session_.machine);
    const ThinkingState state{settings.level, settings.demoMode, &settings.demoMarquee};
    return quatro::chooseComputerColumn(session_.tables, settings.board, state, host);
}

Screen playGameScreen(Session& session) {
    GameScreen screen(session);
    return playGame(session.settings, screen) == GameOutcome::abandoned ? Screen::menu : Screen::endOfGame;
}

}  // namespace quatro
