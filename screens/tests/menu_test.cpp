/*
 * Runs the main menu with keys queued in advance and checks the picture, the tone, the settings
 * and the screen it returns. An option that leaves ends the run with its screen; otherwise the run
 * is stopped after one second of program time and gives an empty result, with the menu still on
 * the display. Machine and session outlive a run, so a test can set state beforehand or run the
 * menu twice in a row.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keyboard/keyboard.hpp"
#include "screens/screens.hpp"
#include "screens/tests/scripted_backend.hpp"
#include "testing/case_name.hpp"
#include "testing/text_grid.hpp"

namespace quatro {
namespace {

using test_support::ScriptedBackend;
using test_support::textRow;

// The menu run on its own with keys typed ahead; it either leaves (the
// screen it names) or is stopped after a second of program time.
class MenuTest : public ::testing::Test {
protected:
    // The 0 is replaced at the start of each run, when runScreen sets the stop time from the
    // machine's current clock.
    MenuTest() : backend(0), machine(backend, {}), session(machine) {}

    std::optional<Screen> run(const std::vector<std::string>& keys) {
        return test_support::runScreen(mainMenu, session, backend, keys, fromSeconds(1));
    }

    const Display& display() const { return machine.display(); }

    // Frames, band and the five options all on the screen.
    void expectBoxDrawn(const std::string& option2) const {
        EXPECT_EQ(display().screenMode(), 1);
        // Corners and sides of both frames, in the foreground.
        for (auto [x, y] : {std::pair{60, 50},
                            {260, 50},
                            {260, 150},
                            {60, 150},
                            {160, 50},
                            {60, 100},
                            {55, 45},
                            {265, 45},
                            {265, 155},
                            {55, 155},
                            {160, 155},
                            {265, 100}})
            EXPECT_EQ(display().pixel(x, y), 3) << x << "," << y;
        // The band between them is solid colour 1, all round.
        for (auto [x, y] : {std::pair{57, 47}, {160, 48}, {262, 100}, {100, 152}, {58, 120}})
            EXPECT_EQ(display().pixel(x, y), 1) << x << "," << y;
        // Inside the inner frame and outside the outer one, background.
        EXPECT_EQ(display().pixel(62, 52), 0);
        EXPECT_EQ(display().pixel(50, 40), 0);
        EXPECT_EQ(textRow(display(), 9).substr(10, 16), "1 - COMECAR JOGO");
        // Both wordings are compared over 18 characters. The one-player text is padded with four
        // blanks, so leftovers of the longer "DOIS JOGADORES" would fail the check.
        EXPECT_EQ(textRow(display(), 11).substr(10, 18), option2);
        EXPECT_EQ(textRow(display(), 13).substr(10, 16), "3 - DEMONSTRACAO");
        EXPECT_EQ(textRow(display(), 15).substr(10, 14), "4 - INSTRUCOES");
        EXPECT_EQ(textRow(display(), 17).substr(10, 19), "5 - SAIR PARA O DOS");
    }

    // The area is the outer frame, 55 to 265 by 45 to 155, widened to whole 8-pixel character
    // cells. If the box moves or grows, these limits have to follow.
    bool boxBlank() const {
        for (int y = 40; y <= 159; ++y)
            for (int x = 48; x <= 271; ++x)
                if (display().pixel(x, y) != 0) return false;
        return true;
    }

    // How many clock ticks the speaker sounded at that frequency.
    double ticksAt(double frequency) const {
        // Sums the spans since time 0, so tones from earlier runs in the same test count too.
        // Seconds become ticks at 18.2 a second: a tone of about 0.055 s gives 1.
        double seconds = 0;
        for (const ToneSpan& span : machine.speaker().spans(0, machine.now()))
            if (span.frequencyHz == frequency) seconds += toSeconds(span.end - span.start);
        return seconds * 18.2;
    }

    ScriptedBackend backend;
    Machine machine;
    Session session;
};

// Every field starts with a value the menu has to change or keep, so a reset that did not happen
// cannot pass on defaults.
TEST_F(MenuTest, DrawsTheBoxAndResetsTheGameState) {
    session.settings.demoMode = 1;
    session.game.gameDrawn = 1;
    session.game.board.columnHeight = {6, 5, 4, 3, 2, 1, 6};
    session.settings.playerName[1] = "ANA";
    EXPECT_EQ(run({}), std::nullopt);
    expectBoxDrawn("2 - UM JOGADOR    ");
    EXPECT_EQ(session.settings.demoMode, 0);
    EXPECT_EQ(session.game.gameDrawn, 0);
    EXPECT_EQ(session.game.board.columnHeight, ColumnHeights{});
    EXPECT_EQ(session.settings.playerName[1], "ANA") << "names survive the menu";
}

// The key also names the test case, so no two entries may share one: gtest needs distinct names.
struct LeavingKey {
    const char* key;
    Screen next;
};

class MenuLeavingTest : public MenuTest, public ::testing::WithParamInterface<LeavingKey> {};

// Keys 1 and 3 both lead to setup; what sets them apart is demoMode and the two names, which key 3
// overwrites with "COMPUTADOR".
TEST_P(MenuLeavingTest, WipesTheBoxAndLeaves) {
    session.settings.twoPlayers = 1;
    session.settings.playerName[1] = "ANA";
    session.settings.playerName[2] = "RUI";
    EXPECT_EQ(run({GetParam().key}), GetParam().next);
    EXPECT_TRUE(boxBlank());
    EXPECT_EQ(session.settings.twoPlayers, 1) << "only key 2 switches players";
    // One side must be a std::string, as comparing two char pointers would compare addresses, not
    // text.
    bool demo = GetParam().key == std::string("3");
    EXPECT_EQ(session.settings.demoMode, demo ? 1 : 0);
    EXPECT_EQ(session.settings.playerName[1], demo ? "COMPUTADOR" : "ANA");
    EXPECT_EQ(session.settings.playerName[2], demo ? "COMPUTADOR" : "RUI");
    EXPECT_EQ(ticksAt(1800), 0);
}

INSTANTIATE_TEST_SUITE_P(Options, MenuLeavingTest,
                         ::testing::Values(LeavingKey{"1", Screen::setup}, LeavingKey{"3", Screen::setup},
                                           LeavingKey{"4", Screen::instructions}, LeavingKey{"5", Screen::exit}),
                         test_support::NameBy<&LeavingKey::key>{});

// The check for every leaving key covers just the box area; leaving for DOS must blank all pixels.
TEST_F(MenuTest, OptionFiveClearsTheWholeScreen) {
    EXPECT_EQ(run({"5"}), Screen::exit);
    for (std::uint8_t pixel : display().pixels()) ASSERT_EQ(pixel, 0);
}

// Includes 0 and 6, the digits just outside the range of options, as well as extended keys, which
// arrive as longer strings.
TEST_F(MenuTest, IgnoresKeysThatAreNotOptions) {
    EXPECT_EQ(
        run({"0", "6", "9", "A", "j", "\r", "\x1b", " ", key::extended(key::left), key::extended(key::f1), "\x87"}),
        std::nullopt);
    expectBoxDrawn("2 - UM JOGADOR    ");
    EXPECT_EQ(session.settings.twoPlayers, 0);
    EXPECT_EQ(ticksAt(1800), 0) << "ignored without a sound";
}

TEST_F(MenuTest, KeyTwoSwitchesPlayersWithAToneAndBackAgain) {
    EXPECT_EQ(run({"2"}), std::nullopt);
    expectBoxDrawn("2 - DOIS JOGADORES");
    EXPECT_EQ(session.settings.twoPlayers, 1);
    EXPECT_NEAR(ticksAt(1800), 1, 0.01);
}

TEST_F(MenuTest, KeyTwiceTwoRestoresTextAndSetting) {
    EXPECT_EQ(run({"2", "2"}), std::nullopt);
    expectBoxDrawn("2 - UM JOGADOR    ");
    EXPECT_EQ(session.settings.twoPlayers, 0);
    EXPECT_NEAR(ticksAt(1800), 2, 0.01);
}

// The second run gets a fresh second counted from where the first one stopped, and it finds
// twoPlayers still 1, so a single press switches to 0.
TEST_F(MenuTest, TwoPlayersKeptFromAnEarlierGameAndSwitchedByTheFirstPress) {
    session.settings.twoPlayers = 1;
    EXPECT_EQ(run({}), std::nullopt);
    expectBoxDrawn("2 - DOIS JOGADORES");
    EXPECT_EQ(run({"2"}), std::nullopt);
    expectBoxDrawn("2 - UM JOGADOR    ");
    EXPECT_EQ(session.settings.twoPlayers, 0);
}

// The 7 is read and dropped, the 4 leaves, and the 1 must stay queued for whichever screen reads
// keys next.
TEST_F(MenuTest, TakesOnlyTheKeyThatLeaves) {
    EXPECT_EQ(run({"7", "4", "1"}), Screen::instructions);
    EXPECT_EQ(machine.pollKey(), "1");
}

}  // namespace
}  // namespace quatro
