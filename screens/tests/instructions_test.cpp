/*
 * Plays the instruction screen against a simulated machine and then reads what it left on the
 * display. Keys are queued at program time 0, so how many a test passes decides how far the screen
 * gets: none stops it on page one, one on page two, and two bring it back to the menu. A screen
 * still waiting once the clock passes two seconds is ended by ProgramExit, and its picture stays
 * in the machine for the checks.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/keyboard/keyboard.hpp"
#include "screens/screens.hpp"
#include "screens/tests/scripted_backend.hpp"
#include "testing/text_grid.hpp"

namespace quatro {
namespace {

using test_support::ScriptedBackend;
using test_support::textRow;

const std::string prompt = "Carregue numa tecla para continuar";

class InstructionsTest : public ::testing::Test {
protected:
    InstructionsTest() : backend(fromSeconds(2)), machine(backend, {}), session(machine) {}

    // An empty result means the screen was still waiting for a key when time ran out; a value is
    // the screen it returned.
    std::optional<Screen> run(std::initializer_list<std::string> keys) {
        for (const std::string& key : keys) backend.keyAt(0, key);
        try {
            return showInstructions(session);
        } catch (const ProgramExit&) {
            return std::nullopt;
        }
    }

    const Display& display() const { return machine.display(); }
    // The text of columns 6 to 76, blanks at the end dropped.
    std::string line(int row) const {
        std::string text = textRow(display(), row).substr(5, 71);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
        // empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    // What stays on both pages: frames, striped band, title and underline.
    void expectFrame() const {
        EXPECT_EQ(display().screenMode(), 2);
        for (auto [x, y] : {std::pair{0, 0},
                            {638, 0},
                            {638, 198},
                            {0, 198},
                            {320, 198},
                            {10, 4},
                            {628, 4},
                            {628, 194},
                            {10, 194},
                            {10, 100},
                            {628, 100}})
            EXPECT_EQ(display().pixel(x, y), 1) << x << "," << y;
        // The band: odd pixel columns lit, even ones dark, on every side.
        for (auto [x, y] : {std::pair{3, 3}, {5, 100}, {321, 1}, {633, 100}, {301, 196}}) {
            EXPECT_EQ(display().pixel(x, y), 1) << x << "," << y;
            EXPECT_EQ(display().pixel(x + 1, y), 0) << x + 1 << "," << y;
        }
        EXPECT_EQ(textRow(display(), 3).substr(35, 10), "INSTRUCOES");
        // The title's ten 8-pixel cells start at 35 * 8 = 280 and end at 359, so the line stops
        // one pixel short of them. A failing ASSERT leaves only this helper; the calling test goes
        // on.
        for (int x = 280; x <= 358; ++x) ASSERT_EQ(display().pixel(x, 24), 1) << x;
        EXPECT_EQ(display().pixel(359, 24), 0);
        EXPECT_EQ(textRow(display(), 23).substr(24, prompt.size()), prompt);
    }

    // Members are built in this order, and each constructor is given the one before it.
    ScriptedBackend backend;
    Machine machine;
    Session session;
};

TEST_F(InstructionsTest, FirstPageWaitsForAKey) {
    EXPECT_EQ(run({}), std::nullopt);
    expectFrame();
    EXPECT_EQ(line(5), "  O objectivo deste jogo e' colocar quatro fichas em linha em qualquer");
    EXPECT_EQ(line(7), "direccao (horizontal,vertical ou obliqua),evitando que o seu adversario");
    EXPECT_EQ(line(21), "da seguinte forma: Jogador (1),Jogador (2) ou (A)leatoriamente.");
    for (int row = 6; row <= 20; row += 2) EXPECT_EQ(line(row), "") << row;
}

TEST_F(InstructionsTest, EscTurnsThePageLikeAnyKey) {
    EXPECT_EQ(run({"\x1b"}), std::nullopt);
    expectFrame();
    EXPECT_EQ(line(5), "  A seguir tem ainda de escolher o nivel de dificuldade bastando para");
    EXPECT_EQ(line(15), "  Depois de comecar o jogo,a escolha da coluna onde se deseja colocar");
    EXPECT_EQ(line(19), "  Para voltar ao menu basta premir ESC.");
    EXPECT_EQ(line(21), "") << "page 2 has eight lines; page 1's last is wiped";
    // Page 1's longer lines leave nothing behind in the rows between.
    for (int row = 6; row <= 22; row += 2) EXPECT_EQ(line(row), "") << row;
}

// Both keys are queued at the first wait, so page one has to take just one of them: had it
// swallowed both, page two would wait until the stop and the result would be empty.
TEST_F(InstructionsTest, KeyAfterPageTwoReturnsToTheMenuWithoutTouchingTheGame) {
    session.settings.twoPlayers = 1;
    session.settings.playerName[1] = "ANA";
    EXPECT_EQ(run({key::extended(key::f1), "x"}), Screen::menu);
    EXPECT_EQ(session.settings.twoPlayers, 1);
    EXPECT_EQ(session.settings.playerName[1], "ANA");
    EXPECT_EQ(machine.pollKey(), "") << "two keys, one a page";
}

}  // namespace
}  // namespace quatro
