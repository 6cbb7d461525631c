/*
 * Drives the game screen and the turn loop without a real keyboard or window, and checks pixels,
 * text rows and the session's game state. A backend asks a callback for keys each time the game
 * waits for one, so a test can type moves, tap, press pad buttons or inspect the screen in the
 * middle of a game. The fixture builds machine, session and screen afresh for each test and keeps
 * an untouched copy of the board picture to compare with. Most expectations are counts of lit or
 * differing pixels inside rectangles computed from a row and column. When no keys are left,
 * ProgramExit ends the run.
 */
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/picture_file.hpp"
#include "platform/keyboard/keyboard.hpp"
#include "screens/game_screen.hpp"
#include "screens/images.hpp"
#include "screens/screens.hpp"
#include "screens/tests/scripted_backend.hpp"
#include "testing/case_name.hpp"
#include "testing/text_grid.hpp"

namespace quatro {
namespace {

using test_support::enterKey;
using test_support::escapeKey;
using test_support::spaceKey;
using test_support::textRow;

// Three parent steps lead from this source file through tests and screens to the directory that
// holds pictures. The path is fixed when the file is compiled, so the source tree must still be
// there when the tests run.
const std::filesystem::path committedPictures =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "pictures";

// Spaces, then one more key.
std::vector<std::string> spacesThen(int spaces, const std::string& last) {
    // The count must not be negative, because the cast would turn -1 into an enormous size. Column
    // 3 gives two spaces and then Enter; column 1 gives Enter alone.
    std::vector<std::string> keys(static_cast<std::size_t>(spaces), spaceKey);
    keys.push_back(last);
    return keys;
}

// The keys that choose column c with the cursor, which starts at column 1.
std::vector<std::string> keysForColumn(int column) { return spacesThen(column - 1, enterKey); }

// Plays the person at the keyboard: whenever the game waits for a key and
// none is typed, `onKeyWait` types some (and may look at the screen); the run
// stops when it types none.
class PersonBackend : public Backend {
public:
    // May stay empty when a test types all its keys ahead; a wait with nothing typed then ends the
    // run at once.
    std::function<void(Machine&)> onKeyWait;

    // Checks the limit here too, so that a stretch of the game that never waits for a key can
    // still be stopped. It never sleeps, so tests run as fast as the code does.
    void keepPace(Machine&, ProgramTime now) override { stopIfLost(now); }
    ProgramTime waitForKey(Machine& machine, ProgramTime now) override {
        stopIfLost(now);
        if (onKeyWait) onKeyWait(machine);
        // Without this a test whose keys ran out would wait on and on. The exception passes
        // through the code under test, so a game expected to return a Screen fails if it asks for
        // one key too many.
        if (machine.keyboard().empty()) throw ProgramExit{0};
        // The clock must move on with each wait, otherwise the limit in stopIfLost would never be
        // reached by a loop that keeps waiting.
        return now + milliseconds(10);
    }

private:
    static void stopIfLost(ProgramTime now) {
        // One hour of program time, not of real time. The exit code 1 tells a lost run from the
        // ordinary end with 0.
        if (now > fromSeconds(3600)) throw ProgramExit{1};
    }
};

// All four edges are inclusive, so a rectangle from 120 to 125 is 6 pixels wide. Loops over it
// must use <=.
struct Rect {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Pixels that differ between two screens, outside `ignored`.
int differences(const Display& a, const Display& b, std::vector<Rect> ignored = {}) {
    // Both screens are read over the width of the first, so they should be in the same screen
    // mode.
    int count = 0;
    for (int y = 0; y < Display::height; ++y) {
        for (int x = 0; x < a.width(); ++x) {
            bool skip = false;
            for (const Rect& r : ignored) skip = skip || r.contains(x, y);
            count += !skip && a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}

// Text cells are 8 pixels square: row 10 covers y 72 to 79, row 12 covers y 88 to 95, and x 24 to
// 111 is the eleven characters from column 4 to column 14.
const std::vector<Rect> nameCells{{24, 72, 111, 79}, {24, 88, 111, 95}};
Rect arrowPlace(int player) { return player == 1 ? Rect{120, 72, 125, 78} : Rect{120, 88, 125, 94}; }
// A square of 9 by 9 pixels below the board. For column 1 it spans x 169 to 177, with the tip of
// the cursor in the middle at x 173.
Rect cursorPlace(int column) { return {20 * column + 149, 183, 20 * column + 157, 191}; }
// The 20 by 20 pixels of a piece at rest, with row 1 at the bottom. Row 1, column 1 is x 163 to
// 182, y 160 to 179. Columns lie 20 pixels apart and just touch, but rows lie only 17 apart, so
// the squares of two stacked pieces share 3 pixel rows.
Rect settledPlace(int row, int column) {
    return {20 * column + 143, 177 - 17 * row, 20 * column + 162, 196 - 17 * row};
}

class GameScreenTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not the order written here: backend before
    // machine, machine before session, session before screen. Keep that order, since each is
    // handed to the next.
    GameScreenTest() : machine(backend, {0, 1, {committedPictures}}), session(machine), screen(session) {
        makeImages(session);
        session.tables = loadTables();
        // makeImages draws on the screen and leaves it in mode 2, so the mode the game is played
        // in has to be set after it.
        machine.setScreenMode(1);
        settings.playerName[1] = "ANA";
        settings.playerName[2] = "RUI";
        // Loaded straight from the file rather than copied from the machine's screen, so it stays
        // a reference that the code under test cannot have altered.
        loadPicture(committedPictures / "ECRAN1", picture);
    }

    const Display& display() const { return machine.display(); }

    // Each person's move in turn, as keys, then nothing (the run stops).
    void playColumns(std::deque<int> columns) {
        // The callback owns its copy of the list and is mutable so that it can shorten it. Each
        // wait types one whole move, the spaces and the Enter, so the next wait belongs to the
        // next move.
        backend.onKeyWait = [columns](Machine& m) mutable {
            if (columns.empty()) return;
            for (const std::string& k : keysForColumn(columns.front())) m.typeKey(k);
            columns.pop_front();
        };
    }

    int litIn(Rect r) const {
        int lit = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) lit += display().pixel(x, y) != 0;
        return lit;
    }

    // Pixels of the rectangle that differ from the picture.
    int changedIn(Rect r) const {
        // Compares with the picture instead of counting lit pixels, because the board's own
        // drawing must not pass for a piece.
        int changed = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) changed += display().pixel(x, y) != picture.pixel(x, y);
        return changed;
    }

    PersonBackend backend;
    Machine machine;
    Session session;
    // A shorthand into the session, not a copy: what a test sets here is what the turn loop reads.
    GameSettings& settings = session.settings;
    GameScreen screen;
    Display picture;
};

TEST_F(GameScreenTest, ShowsThePictureAndBothNames) {
    // Ten letters in a field of eleven, so the expected text ends in one blank, while ANA is
    // followed by eight.
    settings.playerName[2] = "COMPUTADOR";
    machine.locateCursor(20, 20);
    machine.printText("OLD", true);  // cleared first
    screen.showGameScreen();
    EXPECT_EQ(textRow(display(), 10).substr(3, 11), "ANA        ");
    EXPECT_EQ(textRow(display(), 12).substr(3, 11), "COMPUTADOR ");
    EXPECT_EQ(differences(display(), picture, nameCells), 0);
}

TEST_F(GameScreenTest, TurnArrowPointsAtOnePlayerOnly) {
    screen.showGameScreen();
    screen.showTurnArrow(1);
    // 30 of the 42 pixels in the 6 by 7 rectangle. The pixel at x 120 is the middle of the arrow's
    // left edge, and the one at x 119 shows that nothing spills out.
    EXPECT_EQ(litIn(arrowPlace(1)), 30);  // the five-sided arrow, filled
    EXPECT_EQ(display().pixel(120, 75), 3);
    EXPECT_EQ(display().pixel(119, 75), 0);
    EXPECT_EQ(litIn(arrowPlace(2)), 0);
    screen.showTurnArrow(2);
    EXPECT_EQ(litIn(arrowPlace(1)), 0);
    EXPECT_EQ(litIn(arrowPlace(2)), 30);
    // With the names and the second arrow left out, any trace of the first arrow would count as a
    // difference from the picture.
    std::vector<Rect> ignored = nameCells;
    ignored.push_back(arrowPlace(2));
    EXPECT_EQ(differences(display(), picture, ignored), 0);
}

struct ChoiceCase {
    const char* name;
    std::vector<std::string> keys;
    std::optional<int> column;
    // Equals the chosen column when there is one. After Esc there is no column, yet the cursor is
    // still drawn; two spaces leave it at 3.
    int cursorAt;  // Esc leaves the cursor where it was
};

// The cases follow one rule: n spaces lead to column n % 7 + 1, so 6 give 7, 7 give 1 and 9 give
// 3. Keys other than Space, Enter and Esc leave the cursor where it is.
class ColumnChoice : public GameScreenTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ColumnChoice, SpaceMovesTheCursorAndEnterChooses) {
    const ChoiceCase& c = GetParam();
    screen.showGameScreen();
    for (const std::string& k : c.keys) machine.typeKey(k);
    EXPECT_EQ(screen.chooseColumnByKeys(), c.column);
    // The cursor stays under the chosen column; no other remains.
    for (int column = 1; column <= 7; ++column) {
        const bool shown = c.cursorAt == column;
        // The tip alone could be right with the rest of the cursor missing, so the count of 37 lit
        // pixels out of 81 is checked as well.
        EXPECT_EQ(display().pixel(20 * column + 153, 183), shown ? 3 : 0) << "tip " << column;
        EXPECT_EQ(litIn(cursorPlace(column)), shown ? 37 : 0) << "column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ColumnChoice,
    ::testing::Values(ChoiceCase{"EnterAtOnce", {enterKey}, 1, 1},
                      ChoiceCase{"SixSpaces", spacesThen(6, enterKey), 7, 7},
                      ChoiceCase{"WrapsToColumn1", spacesThen(7, enterKey), 1, 1},
                      ChoiceCase{"WrapsAndGoesOn", spacesThen(9, enterKey), 3, 3},
                      ChoiceCase{"OtherKeysIgnored", {"x", spaceKey, key::extended(key::right), "7", enterKey}, 2, 2},
                      ChoiceCase{"Esc", {spaceKey, spaceKey, escapeKey}, std::nullopt, 3}),
    [](const auto& param) { return std::string(param.param.name); });

// A tap over a column, wherever the cursor stands, anywhere from under the
// message line to the bottom edge, chooses that column with the game's own keys.
TEST_F(GameScreenTest, ATapOverAColumnBringsTheCursorThereAndDrops) {
    screen.showGameScreen();
    for (int from = 1; from <= 7; ++from) {
        for (int column = 1; column <= 7; ++column) {
            // Two opposite corners of the column's tap area: its left edge just under the message
            // line, and its right edge on the last pixel row.
            for (auto [x, y] : {std::pair{20 * column + 143, 24}, {20 * column + 162, 199}}) {
                // Typed ahead, these spaces bring the cursor to column `from` before the game
                // waits and the tap happens. The keys for the tap must therefore fit the cursor's
                // present column, not column 1.
                for (int i = 1; i < from; ++i) machine.typeKey(spaceKey);
                // Copies: clang before 16 cannot capture a structured binding.
                backend.onKeyWait = [tapX = x, tapY = y](Machine& m) {
                    for (const std::string& k : m.touch().keysAt(tapX, tapY)) m.typeKey(k);
                };
                EXPECT_EQ(screen.chooseColumnByKeys(), column) << "from " << from << " at " << x << "," << y;
                // A choice leaves its cursor standing, so it is removed before the next round
                // starts one at column 1.
                screen.eraseColumnCursor(column);
                // Until the next choice only Esc is taken, by the computer's thinking.
                EXPECT_TRUE(machine.touch().keysAt(x, y).empty());
                EXPECT_EQ(machine.touch().pressKey("ESC"), std::vector<std::string>{escapeKey});
                EXPECT_TRUE(machine.touch().pressKey("ENTER").empty());
            }
        }
    }
}

TEST_F(GameScreenTest, ATapBesideTheBoardOrOnTheMessageLineTypesNothing) {
    screen.showGameScreen();
    backend.onKeyWait = [](Machine& m) {
        // The first two points lie one pixel outside the columns, which span x 163 to 302. The
        // third lies on the last pixel row of the message line, one above the tap area.
        for (auto [x, y] : {std::pair{162, 100}, {303, 100}, {200, 23}, {60, 150}}) {
            EXPECT_TRUE(m.touch().keysAt(x, y).empty()) << x << "," << y;
        }
    };
    EXPECT_THROW(screen.chooseColumnByKeys(), ProgramExit);  // nobody typed
}

// The pad's left and right move the cursor round the board, A drops.
TEST_F(GameScreenTest, APadSteersTheCursorAndDrops) {
    struct Case {
        std::vector<PadButton> buttons;
        int column;
    };
    // From column 1, left wraps to 7. In the third case down does nothing, so two rights give 3.
    // In the last the cursor goes 7, 6, 7, and start drops just as A does.
    for (const Case& c : {Case{{PadButton::a}, 1}, Case{{PadButton::left, PadButton::a}, 7},
                          Case{{PadButton::right, PadButton::right, PadButton::down, PadButton::a}, 3},
                          Case{{PadButton::left, PadButton::left, PadButton::right, PadButton::start}, 7}}) {
        screen.showGameScreen();
        auto buttons = c.buttons;
        // One button for each wait, so that each press is turned into keys only after the cursor
        // has acted on the one before.
        backend.onKeyWait = [&buttons](Machine& m) {
            if (buttons.empty()) return;
            for (const std::string& k : m.touch().padPress(buttons.front())) m.typeKey(k);
            buttons.erase(buttons.begin());
            if (m.keyboard().empty()) m.typeKey("x");  // a key the cursor ignores, for the next press
        };
        EXPECT_EQ(screen.chooseColumnByKeys(), c.column);
    }
}

TEST_F(GameScreenTest, ErasingTheCursorRestoresThePicture) {
    screen.showGameScreen();
    // A copy is needed, since display() refers to the live screen and would be compared with
    // itself.
    const Display before = display();
    for (int column = 1; column <= 7; ++column) {
        for (const std::string& k : keysForColumn(column)) machine.typeKey(k);
        ASSERT_EQ(screen.chooseColumnByKeys(), column);  // the cursor stays under it
        screen.eraseColumnCursor(column);
        screen.eraseColumnCursor(column);  // where none stands, nothing changes
    }
    EXPECT_EQ(differences(display(), before), 0);
}

TEST_F(GameScreenTest, ClearMessageLineBlanksRow3) {
    screen.showGameScreen();
    machine.locateCursor(3, 1);
    machine.printText(std::string(40, 'X'), true);
    screen.clearMessageLine();
    // Only columns 3 to 38 are blanked; the two characters at either end must survive, as 2 + 36 +
    // 2 = 40.
    EXPECT_EQ(textRow(display(), 3), "XX" + std::string(36, ' ') + "XX");
}

// The computer's remarks and the marquee: from the column given on row 3,
// with a line end.
TEST_F(GameScreenTest, PrintsOnTheMessageLine) {
    screen.showGameScreen();
    screen.printOnMessageLine(12, "NAO FACA BATOTA!");
    // The remark has 16 characters from column 12; the seventeenth shows that nothing is printed
    // after it.
    EXPECT_EQ(textRow(display(), 3).substr(11, 17), "NAO FACA BATOTA! ");
    EXPECT_EQ(machine.cursorRow(), 4);
    EXPECT_EQ(machine.cursorColumn(), 1);
}

// On the clock of work, at a human pace: a piece falls to the bottom of an
// empty column in 0.5 to 1 s.
TEST_F(GameScreenTest, APieceFallsIntoAnEmptyColumnAtAHumanPace) {
    screen.showGameScreen();
    // Measured on the machine's clock, since the backend never sleeps and real time would say
    // nothing about the pace.
    const ProgramTime start = machine.now();
    screen.animateDrop(1, 1, 1);
    EXPECT_GE(toSeconds(machine.now() - start), 0.5);
    EXPECT_LE(toSeconds(machine.now() - start), 1.0);
}

struct DropCase {
    int player, row, column;
};

class Drop : public GameScreenTest, public ::testing::WithParamInterface<DropCase> {};

// The piece settles at (20c + 143, 177 - 17r) over its filled hole; every
// other pixel, the falling path included, is as before.
TEST_P(Drop, SettlesAtItsCornerAndRestoresThePath) {
    const auto [player, row, column] = GetParam();
    screen.showGameScreen();
    // Taken before the drop, so that every pixel the falling piece passes over can be checked as
    // restored.
    const Display before = display();
    screen.animateDrop(player, row, column);
    const Rect settled = settledPlace(row, column);
    EXPECT_EQ(differences(display(), before, {settled}), 0);

    Display filledHole = before;
    // The starting point is always 7 pixels right of and 10 below the settled corner. For row 6,
    // column 4 the corner is (223, 75) and the fill starts at (230, 85).
    filledHole.floodFill(20 * column + 150, 187 - 17 * row, 3, 3);
    const BlockImage& piece = session.pieceImage[player];
    for (int y = 0; y < piece.height; ++y) {
        for (int x = 0; x < piece.width; ++x) {
            // The piece is combined with the filled hole by exclusive or: a piece pixel of 3 over
            // the fill of 3 gives 0, while a piece pixel of 0 lets the 3 show.
            const int expected = filledHole.pixel(settled.left + x, settled.top + y) ^
                                 piece.pixels[static_cast<std::size_t>(y * piece.width + x)];
            // Stops at the first wrong pixel instead of reporting up to 400 of them.
            ASSERT_EQ(display().pixel(settled.left + x, settled.top + y), expected) << x << "," << y;
        }
    }
}

// Cases are named by their column, so a new case needs a column not used yet; test names must be
// unique.
INSTANTIATE_TEST_SUITE_P(Cells, Drop,
                         ::testing::Values(DropCase{1, 1, 1}, DropCase{2, 6, 4}, DropCase{1, 3, 7}, DropCase{2, 1, 5}),
                         test_support::NameBy<&DropCase::column>{});

TEST_F(GameScreenTest, TwoPlayerWinEndsTheGameWithTheWinner) {
    settings.twoPlayers = 1;
    settings.currentPlayer = 1;
    // Player 1 has the odd moves and so fills rows 1 to 4 of column 1, winning on move 7 before
    // player 2 can place a fourth piece.
    playColumns({1, 2, 1, 2, 1, 2, 1});
    EXPECT_EQ(runTurnLoop(session), Screen::endOfGame);
    // After a win the turn is not passed on: currentPlayer names the winner and the arrow still
    // points there.
    EXPECT_EQ(settings.currentPlayer, 1);
    EXPECT_EQ(session.game.gameDrawn, 0);
    EXPECT_EQ(session.game.moveNumber, 7);
    EXPECT_EQ(litIn(cursorPlace(1)), 0);  // erased after the drop
    EXPECT_EQ(litIn(arrowPlace(1)), 30);
}

TEST_F(GameScreenTest, TwoPlayerDrawAfterTheFortySecondMove) {
    settings.twoPlayers = 1;
    settings.currentPlayer = 1;
    std::deque<int> columns;
    // One digit for each move, each column six times, in an order that never makes four in line.
    // Changing a digit can end the game early or choose a full column.
    for (const char c : std::string("141724165222235463442116413773377573556656")) columns.push_back(c - '0');
    playColumns(columns);
    EXPECT_EQ(runTurnLoop(session), Screen::endOfGame);
    EXPECT_EQ(session.game.gameDrawn, 1);
    // Move 42 was player 2's, so unlike after a win the turn has passed on, and currentPlayer does
    // not name the one who moved last.
    EXPECT_EQ(settings.currentPlayer, 1);
    // Every hole now shows a piece.
    for (int column = 1; column <= 7; ++column)
        for (int row = 1; row <= 6; ++row) EXPECT_GT(changedIn(settledPlace(row, column)), 0) << row << "," << column;
}

TEST_F(GameScreenTest, EnterOnAFullColumnBringsTheCursorBackToColumn1) {
    settings.twoPlayers = 1;
    // The players alternate in column 1, so six pieces fill it without four in line.
    std::deque<int> columns{1, 1, 1, 1, 1, 1};
    int checks = 0;
    backend.onKeyWait = [&](Machine& m) {
        if (!columns.empty()) {
            for (const std::string& k : keysForColumn(columns.front())) m.typeKey(k);
            columns.pop_front();
        } else if (checks == 0) {
            ++checks;
            // Column 1 is full: choose it under the cursor that starts at column 1 again.
            m.typeKey(spaceKey);
            m.typeKey(spaceKey);
            // Backspace must not move the cursor. The 2 spaces before it and the 5 after make 7,
            // which leads from column 1 round to column 1 again.
            m.typeKey(std::string(1, key::backspace));
            for (int i = 0; i < 5; ++i) m.typeKey(spaceKey);
            m.typeKey(enterKey);  // column 1 after wrapping
        } else if (checks == 1) {
            ++checks;
            EXPECT_EQ(litIn(cursorPlace(1)), 37);
            for (int column = 2; column <= 7; ++column) EXPECT_EQ(litIn(cursorPlace(column)), 0) << column;
            // moveNumber counts the move being played: six pieces lie on the board, and the
            // refused Enter has not used up move 7 or player 1's turn.
            EXPECT_EQ(session.game.moveNumber, 7);
            EXPECT_EQ(litIn(arrowPlace(1)), 30);
            m.typeKey(escapeKey);
        }
    };
    EXPECT_EQ(runTurnLoop(session), Screen::menu);
    // Shows that both stages of the callback ran; otherwise the expectations inside it could have
    // been skipped unnoticed.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(session.game.board.columnHeight[1], 6);
    EXPECT_EQ(session.game.board.columnHeight[2], 0);
}

TEST_F(GameScreenTest, EscWhileChoosingLeavesForTheMenu) {
    settings.twoPlayers = 1;
    machine.typeKey(spaceKey);
    machine.typeKey(escapeKey);
    EXPECT_EQ(runTurnLoop(session), Screen::menu);
    // The space had moved the cursor to column 2, so a piece dropped by Esc would show up here.
    EXPECT_EQ(session.game.board.columnHeight[2], 0);
}

TEST_F(GameScreenTest, EscWhileTheComputerThinksLeavesForTheMenu) {
    settings.twoPlayers = 0;
    settings.currentPlayer = 2;
    settings.playerName[2] = "COMPUTADOR";
    machine.typeKey(escapeKey);
    EXPECT_EQ(runTurnLoop(session), Screen::menu);
    // An empty board tells this from an Esc taken only at the person's turn, after the computer
    // had already dropped a piece.
    for (int column = 1; column <= 7; ++column) EXPECT_EQ(session.game.board.columnHeight[column], 0);
}

// The person always plays the leftmost column with room; the computer answers.
TEST_F(GameScreenTest, OnePlayerGameRunsToAResult) {
    settings.twoPlayers = 0;
    settings.currentPlayer = 1;
    settings.level = 1;
    settings.playerName[2] = "COMPUTADOR";
    int personMoves = 0;
    backend.onKeyWait = [&](Machine& m) {
        // A wait for the person's move means the board has room, so the search ends at column 7 or
        // before.
        int column = 1;
        while (session.game.board.columnHeight[column] == 6) ++column;
        for (const std::string& k : keysForColumn(column)) m.typeKey(k);
        ++personMoves;
    };
    EXPECT_EQ(runTurnLoop(session), Screen::endOfGame);
    int pieces = 0;
    for (int column = 1; column <= 7; ++column) pieces += session.game.board.columnHeight[column];
    EXPECT_EQ(pieces, session.game.moveNumber);
    // The person has the odd moves: a game of 7 moves gives 4 of them, a full board of 42 gives
    // 21.
    EXPECT_EQ(personMoves, (session.game.moveNumber + 1) / 2);  // the person moved first
    EXPECT_EQ(fourInLine(session.game.board.lines), session.game.gameDrawn == 0);
    // The result may be a win for either side or a draw. After a win the arrow stands at
    // currentPlayer, the winner; after a draw currentPlayer is the side whose arrow is not shown.
    EXPECT_EQ(litIn(arrowPlace(settings.currentPlayer)), session.game.gameDrawn == 0 ? 30 : 0);
}

}  // namespace
}  // namespace quatro
