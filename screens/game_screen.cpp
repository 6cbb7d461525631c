#include "screens/game_screen.hpp"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard/keyboard.hpp"
#include "screens/screens.hpp"
#include "screens/targets.hpp"
#include "tables/board_geometry.hpp"

namespace quatro {

namespace {

constexpr std::string_view arrowOutline = "E3;R2;D6;L2;H3";
constexpr std::string_view cursorOutline = "G4;R3;D4;R2;U4;R3;H4";

// Inside the column cursor's head, from which it is filled.
constexpr int cursorFillY = 185;
// Where a falling piece's image starts, above the board's top row.
constexpr int dropStartY = 45;

int arrowPointY(int player) { return player == 1 ? 75 : 91; }

// Outside a person's choice only Esc is taken, by the computer's thinking.
Targets escapeOnly() { return keysOnly("", {escapeScreenKey("menu")}); }

// While a person chooses: a tap over a column, from its left edge to the next
// one's and from under the message line down to the cursor, brings the
// cursor there with Space and drops with Return; a pad's right is one Space
// and its left the Spaces that go round to the column before.
Targets choosingTargets(int selectedColumn) {
    Targets targets = keysOnly("", {spaceScreenKey("mover"), enterScreenKey("jogar"), escapeScreenKey("menu")});
    for (int column = 1; column <= boardColumns; ++column) {
        targets.areas.push_back({{board::pieceLeft(column), 24, board::pieceLeft(column + 1), Display::height},
                                 stepsThenReturn((column - selectedColumn + boardColumns) % boardColumns)});
    }
    targets.steering = Steering{steps(boardColumns - 1), steps(1), {std::string(1, key::enter)}};
    return targets;
}

}  // namespace

void GameScreen::showGameScreen() {
    Machine& machine = session_.machine;
    machine.clearScreen();
    machine.loadScreenImage("ECRAN1");
    machine.locateCursor(10, 4);
    machine.printText(session_.settings.playerName[1], true);
    machine.locateCursor(12, 4);
    machine.printText(session_.settings.playerName[2], true);
    board_.assign(boardRows, std::vector<std::string>(boardColumns));
    said_.clear();
    offer(escapeOnly());
}

void GameScreen::offer(Targets targets) {
    targets.screen = session_.settings.demoMode == 1 ? "DEMONSTRACAO" : "JOGO";
    targets.said = said_;
    targets.board = board_;
    session_.machine.setTargets(std::move(targets));
}

void GameScreen::showTurnArrow(int player) {
    Machine& machine = session_.machine;
    const int y = arrowPointY(player);
    machine.setPixel(120, y);
    machine.drawMacro(arrowOutline);
    machine.floodFill(122, y, 3, 3);
    // Where the other arrow is not drawn the point is already background and nothing changes.
    machine.floodFill(122, arrowPointY(3 - player), 0, 0);
    said_ = "vez de " + session_.settings.playerName[player];
    offer(escapeOnly());
}

std::optional<int> GameScreen::chooseColumnByKeys() {
    Machine& machine = session_.machine;
    int selectedColumn = 1;  // every choice starts at column 1, also after a full column (docs/quirks.md)
    for (;;) {
        drawColumnCursor(selectedColumn);
        offer(choosingTargets(selectedColumn));
        const char code = key::code(machine.waitKey());
        if (code == key::escape || code == key::enter) offer(escapeOnly());
        if (code == key::escape) return std::nullopt;
        if (code == key::enter) return selectedColumn;  // the turn loop erases the cursor
        if (code == key::space) {
            eraseColumnCursor(selectedColumn);
            selectedColumn = selectedColumn % boardColumns + 1;
        }
    }
}

void GameScreen::drawColumnCursor(int column) {
    Machine& machine = session_.machine;
    const int x = board::cursorTipX(column);
    machine.setPixel(x, board::cursorTipY);
    machine.drawMacro(cursorOutline);
    machine.floodFill(x, cursorFillY, 3, 3);
}

void GameScreen::eraseColumnCursor(int column) {
    Machine& machine = session_.machine;
    const int x = board::cursorTipX(column);
    machine.floodFill(x, cursorFillY, 0, 0);
    // The outline again in the background, so that no pixel the fill missed remains.
    machine.resetPixel(x, board::cursorTipY);
    machine.drawMacro(cursorOutline);
}

void GameScreen::clearMessageLine() { printOnMessageLine(3, std::string(36, ' ')); }

void GameScreen::animateDrop(int player, int row, int column) {
    Machine& machine = session_.machine;
    const BlockImage& piece = session_.pieceImage[player];
    const int x = board::pieceLeft(column);
    const int y = board::pieceTop(row);
    // Placed and at once removed: the piece flickers down and the picture beneath is restored.
    for (int falling = dropStartY; falling < y; ++falling) {
        machine.placeBlock(x, falling, piece);
        machine.placeBlock(x, falling, piece);
    }
    // The hole, so the piece shows over it inverted.
    machine.floodFill(board::holeFillX(column), board::cellCentreY(row), 3, 3);
    machine.placeBlock(x, y, piece);
    const std::string& name = session_.settings.playerName[player];
    board_[static_cast<std::size_t>(boardRows - row)][static_cast<std::size_t>(column - 1)] = name;
    said_ = name + ": coluna " + std::to_string(column);
    offer(escapeOnly());
}

void GameScreen::printOnMessageLine(int column, std::string_view text) {
    session_.machine.locateCursor(3, column);
    session_.machine.printText(text, true);
}

void GameScreen::seedRandom(double seed) { session_.machine.seedRandom(seed); }

double GameScreen::clockSeconds() { return session_.machine.clockSeconds(); }

double GameScreen::randomFraction() { return session_.machine.randomFraction(); }

std::string GameScreen::pollKey() { return session_.machine.pollKey(); }

void GameScreen::evaluationStep() { session_.machine.evaluationStep(); }

Screen runTurnLoop(Session& session) {
    GameScreen screen(session);
    const GameOutcome outcome = playGame(session.settings, session.game, session.tables, screen);
    return outcome == GameOutcome::abandoned ? Screen::menu : Screen::endOfGame;
}

}  // namespace quatro
