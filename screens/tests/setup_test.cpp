/*
 * Drives the setup of a game through its prompts with keys queued in advance, then checks the
 * settings, the screen text and the warning beeps. The dialogue asks for one or two names, then
 * who moves first; a one-player game goes on to the level screen before the game starts, while two
 * players skip it. Esc at a prompt returns to the menu, and a demonstration passes over the names
 * and the first-mover question. A run still waiting after five seconds of program time gives an
 * empty result, and the picture it stopped on can still be read.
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

using test_support::enterKey;
using test_support::escapeKey;
using test_support::ScriptedBackend;
using test_support::spaceKey;
using test_support::textRow;

// Setup run with keys typed ahead; stopped (nothing) when it waits past 5 s.
class SetupTest : public ::testing::Test {
protected:
    SetupTest() : backend(0), machine(backend, {}), session(machine) {}

    std::optional<Screen> run(const std::vector<std::string>& keys) {
        return test_support::runScreen(setupGame, session, backend, keys, fromSeconds(5));
    }

    // Columns count from 1 as on the text screen, while substr counts from 0: row(10, 20, 19)
    // reads offsets 19 to 37.
    std::string row(int r, int column, int width) const {
        return textRow(machine.display(), r)
            .substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width));
    }

    // Beeps heard so far: the speaker's 800 Hz warning tone.
    int beeps() const {
        // Looks one second past the present so that a tone reaching beyond the moment the run
        // stopped is included. Counting starts at time 0, so beeps add up over several runs in one
        // test.
        int count = 0;
        for (const ToneSpan& span : machine.speaker().spans(0, machine.now() + fromSeconds(1)))
            count += span.frequencyHz == 800;
        return count;
    }

    // The level screen's selection frame drawn in box `box` (0..2).
    bool frameIn(int box) const {
        // Boxes lie 64 pixels apart, so box 1 is probed at x 157 and 163. Both points are two
        // pixels inside the box's own outline and clear of the digit's cell (x 96 to 103, y 88 to
        // 95 in box 0), so neither the outline nor the digit can light them.
        return machine.display().pixel(64 * box + 93, 86) == 3 && machine.display().pixel(64 * box + 99, 96) == 3;
    }

    GameSettings& settings = session.settings;
    ScriptedBackend backend;
    Machine machine;
    Session session;
};

// EXPECT_FALSE on the optional asks whether it is empty, meaning that setup did not return a
// screen.
TEST_F(SetupTest, FirstGameShowsEmptyBracketsAndKeepsTheEmptyName) {
    EXPECT_FALSE(run({enterKey}));  // stopped at the first-mover question
    EXPECT_EQ(machine.display().screenMode(), 2);
    EXPECT_EQ(row(10, 20, 19), "NOME DO JOGADOR <> ");
    EXPECT_EQ(row(13, 20, 29), "QUEM COMECA PRIMEIRO (C/J/A)?");
    EXPECT_EQ(settings.playerName[1], "");
    EXPECT_EQ(settings.playerName[2], "COMPUTADOR");
}

// With no key typed the run stops at the name prompt, so the frame has to be drawn before the
// first key is read.
TEST_F(SetupTest, DrawsTheStripedFrame) {
    run({});
    const Display& d = machine.display();
    for (auto [x, y] : {std::pair{120, 40}, {520, 140}, {140, 50}, {500, 130}})
        EXPECT_EQ(d.pixel(x, y), 1) << x << "," << y;
    // The band: every second pixel of each row, the tile lying on the screen grid.
    EXPECT_EQ(d.pixel(131, 45), 1);
    EXPECT_EQ(d.pixel(130, 45), 0);
    EXPECT_EQ(d.pixel(301, 135), 1);
    EXPECT_EQ(d.pixel(300, 100), 0);  // inside the inner outline
}

// The stored names going in, and the prompt text expected at column 20 of the given row.
struct PromptCase {
    const char* name;
    int twoPlayers;
    std::string name1, name2;
    int row;
    std::string prompt;
};

class SetupPrompts : public SetupTest, public ::testing::WithParamInterface<PromptCase> {};

// Return accepts the first name, which is what brings up the second prompt in two-player cases;
// with one player the name prompt is still on row 10 when the next question waits. Only as many
// characters as the expected prompt has are compared.
TEST_P(SetupPrompts, ShowThePreviousNameBetweenTheBrackets) {
    const PromptCase& c = GetParam();
    settings.twoPlayers = c.twoPlayers;
    settings.playerName[1] = c.name1;
    settings.playerName[2] = c.name2;
    run({enterKey});
    EXPECT_EQ(row(c.row, 20, static_cast<int>(c.prompt.size())), c.prompt);
}

// A stored "COMPUTADOR" is left behind by a demonstration, so the prompt must show empty brackets
// instead of offering it as the previous name.
INSTANTIATE_TEST_SUITE_P(
    Names, SetupPrompts,
    ::testing::Values(PromptCase{"OnePlayer", 0, "RUI", "COMPUTADOR", 10, "NOME DO JOGADOR <RUI>"},
                      PromptCase{"AfterADemonstration", 0, "COMPUTADOR", "COMPUTADOR", 10, "NOME DO JOGADOR <>"},
                      PromptCase{"TwoPlayersFirst", 1, "ANA", "RUI", 10, "NOME DO JOGADOR 1 <ANA>"},
                      PromptCase{"TwoPlayersSecond", 1, "ANA", "RUI", 12, "NOME DO JOGADOR 2 <RUI>"},
                      PromptCase{"TwoPlayersAfterADemonstration", 1, "COMPUTADOR", "COMPUTADOR", 12,
                                 "NOME DO JOGADOR 2 <>"}),
    [](const auto& param) { return std::string(param.param.name); });

// "ZE" shows that typing replaces the old name; appending would have given "RUIZE".
TEST_F(SetupTest, ReturnKeepsTheNameAndATypedOneReplacesIt) {
    settings.twoPlayers = 1;
    settings.playerName[1] = "ANA";
    settings.playerName[2] = "RUI";
    run({enterKey, "Z", "E", enterKey});
    EXPECT_EQ(settings.playerName[1], "ANA");
    EXPECT_EQ(settings.playerName[2], "ZE");
}

// The question fills columns 20 to 48, 29 characters. Reading 31 takes in columns 49 and 50 as
// well, where a leftover X would show.
TEST_F(SetupTest, RefusedAnswerBeepsBlanksItAndAsksAgain) {
    EXPECT_FALSE(run({"R", "U", "I", enterKey, "X", enterKey}));
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(row(13, 20, 31), "QUEM COMECA PRIMEIRO (C/J/A)?  ");
    EXPECT_EQ(machine.cursorRow(), 13);
    EXPECT_EQ(machine.cursorColumn(), 49);  // after the question printed again
}

// The keys in order: R and Return give the name, a bare Return is the refused answer, j and Return
// name player 1, and the last Return accepts the level.
TEST_F(SetupTest, EmptyAnswerIsRefusedTooAndTheNextOneAccepted) {
    const auto next = run({"R", enterKey, enterKey, "j", enterKey, enterKey});
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(settings.currentPlayer, 1);
    EXPECT_EQ(next, Screen::game);
}

struct AnswerCase {
    const char* name;
    int twoPlayers;
    std::string answer;
    int currentPlayer;  // 0: refused
};

class FirstMoverAnswers : public SetupTest, public ::testing::WithParamInterface<AnswerCase> {};

// currentPlayer starts at 0, which is neither player, so a refused answer is seen to leave it
// alone. Each name prompt takes one Return before the answer. What run() returns is ignored,
// because it differs by case: a refused answer keeps waiting, while two players go straight to the
// game.
TEST_P(FirstMoverAnswers, SetTheFirstMoverOrAreRefused) {
    const AnswerCase& c = GetParam();
    settings.twoPlayers = c.twoPlayers;
    settings.currentPlayer = 0;
    std::vector<std::string> keys{enterKey};
    if (c.twoPlayers == 1) keys.push_back(enterKey);
    keys.insert(keys.end(), {c.answer, enterKey});
    run(keys);
    EXPECT_EQ(settings.currentPlayer, c.currentPlayer);
    EXPECT_EQ(beeps(), c.currentPlayer == 0 ? 1 : 0);
}

// One-player mode takes letters, C for player 2 and J for player 1; two-player mode takes the
// digits. Each mode is also given an answer of the other's kind, which it must refuse.
INSTANTIATE_TEST_SUITE_P(Answers, FirstMoverAnswers,
                         ::testing::Values(AnswerCase{"UpperC", 0, "C", 2}, AnswerCase{"LowerC", 0, "c", 2},
                                           AnswerCase{"UpperJ", 0, "J", 1}, AnswerCase{"LowerJ", 0, "j", 1},
                                           AnswerCase{"DigitInOnePlayer", 0, "1", 0}, AnswerCase{"Other", 0, "X", 0},
                                           AnswerCase{"One", 1, "1", 1}, AnswerCase{"Two", 1, "2", 2},
                                           AnswerCase{"LetterInTwoPlayers", 1, "c", 0},
                                           AnswerCase{"JInTwoPlayers", 1, "J", 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// Either player is a valid draw, so the test accepts both. Resetting to 0 before each run keeps
// the second answer from passing on the first one's result.
TEST_F(SetupTest, RandomAnswerDrawsAFirstMoverFromTheClock) {
    for (const std::string answer : {"A", "a"}) {
        settings.currentPlayer = 0;
        run({enterKey, answer, enterKey});
        EXPECT_TRUE(settings.currentPlayer == 1 || settings.currentPlayer == 2) << answer;
        EXPECT_EQ(beeps(), 0);
    }
}

// The keys bring setup to the prompt under test; an empty list means Esc is pressed at the very
// first name.
struct EscCase {
    const char* name;
    int twoPlayers;
    std::vector<std::string> keysBeforeEsc;
};

class SetupEsc : public SetupTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(SetupEsc, GoesToTheMenuKeepingTheNamesStored) {
    const EscCase& c = GetParam();
    settings.twoPlayers = c.twoPlayers;
    std::vector<std::string> keys = c.keysBeforeEsc;
    keys.push_back(escapeKey);
    EXPECT_EQ(run(keys), Screen::menu);
    // Two keys or more mean that "A" was confirmed with Return, and a later Esc must not undo it.
    if (c.keysBeforeEsc.size() >= 2) {
        EXPECT_EQ(settings.playerName[1], "A");
    }
}

INSTANTIATE_TEST_SUITE_P(Prompts, SetupEsc,
                         ::testing::Values(EscCase{"OnePlayerName", 0, {}},
                                           EscCase{"OnePlayerFirstMover", 0, {"A", enterKey}},
                                           EscCase{"LevelScreen", 0, {"A", enterKey, "j", enterKey}},
                                           EscCase{"TwoPlayerName1", 1, {}},
                                           EscCase{"TwoPlayerName2", 1, {"A", enterKey}},
                                           EscCase{"TwoPlayerFirstMover", 1, {"A", enterKey, enterKey}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The board gets a mark first, so equality with the empty string of lines proves that setup
// cleared it. The marquee is built here too, although this is no demonstration.
TEST_F(SetupTest, CommonPartPreparesTheBoardModeAndMarquee) {
    settings.twoPlayers = 1;
    session.game.board.lines.set(1, '1');
    settings.level = 2;
    EXPECT_EQ(run({"A", enterKey, "B", enterKey, "2", enterKey}), Screen::game);
    EXPECT_EQ(session.game.board.lines, emptyLinesString());
    EXPECT_EQ(machine.display().screenMode(), 1);
    EXPECT_EQ(settings.level, 2);  // no level screen for two players
    EXPECT_EQ(settings.currentPlayer, 2);
    const std::string& marquee = settings.demoMarquee;
    // Must hold before the slices below: with a shorter text, size() - 23 could wrap around or
    // substr could throw. At 250 the last slice starts at 227.
    ASSERT_EQ(marquee.size(), 250u);
    EXPECT_EQ(marquee.substr(0, 40), std::string(39, ' ') + "I");
    EXPECT_EQ(marquee.substr(39, 27), "ISTO E' UMA DEMONSTRACAO E ");
    EXPECT_EQ(marquee.substr(marquee.size() - 23), "DO QUE COMECA PRIMEIRO.");
}

// The level screen's frame after n presses of Space, then Esc.
class LevelScreen : public SetupTest, public ::testing::WithParamInterface<int> {};

// Level starts at 2 here, yet no presses must give 0, so the screen does not begin from the
// previous choice. Four presses go 1, 2, 0, 1, matching 4 % 3. The level is stored even though Esc
// leaves for the menu.
TEST_P(LevelScreen, SpaceMovesTheFrameAndWraps) {
    const int presses = GetParam();
    std::vector<std::string> keys{enterKey, "j", enterKey};
    for (int i = 0; i < presses; ++i) keys.insert(keys.end(), {spaceKey, "x"});  // other keys change nothing
    keys.push_back(escapeKey);
    settings.level = 2;
    EXPECT_EQ(run(keys), Screen::menu);
    EXPECT_EQ(settings.level, presses % 3);
    // Checks all three boxes, so a frame not erased from the box it left fails as well.
    for (int box = 0; box < 3; ++box) EXPECT_EQ(frameIn(box), box == presses % 3) << "box " << box;
}

INSTANTIATE_TEST_SUITE_P(Presses, LevelScreen, ::testing::Values(0, 1, 2, 3, 4), test_support::NameBy<>{});

// Box outlines start at x 91, 155 and 219; the digits keep the same step, 8 columns of 8 pixels.
// The picture is still there to read after setup has returned.
TEST_F(SetupTest, LevelScreenShowsTheBoxesAndReturnStarts) {
    EXPECT_EQ(run({enterKey, "j", enterKey, spaceKey, enterKey}), Screen::game);
    EXPECT_EQ(settings.level, 1);
    EXPECT_EQ(row(6, 6, 30), "ESCOLHA O NIVEL DE DIFICULDADE");
    EXPECT_EQ(row(12, 13, 1) + row(12, 21, 1) + row(12, 29, 1), "123");
    for (const int x : {91, 155, 219}) {
        EXPECT_EQ(machine.display().pixel(x, 84), 3);
        EXPECT_EQ(machine.display().pixel(x + 16, 98), 3);
        EXPECT_EQ(machine.display().pixel(x + 8, 84), 3);
    }
}

// No keys are given, so any prompt would hold the run until its stop and leave the result empty.
// With twoPlayers at 1 the level screen is skipped too, which is why level keeps its 1.
TEST_F(SetupTest, DemonstrationSkipsTheDialogue) {
    settings.demoMode = 1;
    settings.playerName[1] = settings.playerName[2] = "COMPUTADOR";
    settings.twoPlayers = 1;
    settings.currentPlayer = 0;
    settings.level = 1;
    EXPECT_EQ(run({}), Screen::game);
    EXPECT_TRUE(settings.currentPlayer == 1 || settings.currentPlayer == 2);
    EXPECT_EQ(settings.playerName[1], "COMPUTADOR");
    EXPECT_EQ(settings.level, 1);
    EXPECT_EQ(machine.display().screenMode(), 1);
}

// The first Space must already reach the level screen: two presses move from 0 to 2 and Return
// starts. Had a name been asked for, these keys would have gone into it and the run would have
// ended empty.
TEST_F(SetupTest, DemonstrationInOnePlayerModeShowsTheLevelScreen) {
    settings.demoMode = 1;
    EXPECT_EQ(run({spaceKey, spaceKey, enterKey}), Screen::game);
    EXPECT_EQ(settings.level, 2);
}

}  // namespace
}  // namespace quatro
