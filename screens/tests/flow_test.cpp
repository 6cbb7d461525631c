#include "screens/flow.hpp"

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.hpp"
#include "screens/title.hpp"

namespace quatro {
namespace {

using ScreenText = std::vector<std::string>;  // the 25 rows of one `text`

struct ScriptRun {
    int status = -1;
    bool gameEnded = false;  // left by the menu's option 5, not stopped by the script
    std::vector<ScreenText> screens;
    std::string errors;
};

// The pictures are made beside the program; tests run there, or two levels below.
std::vector<std::filesystem::path> pictureDirectories() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return {self.parent_path(), self.parent_path().parent_path().parent_path()};
}

// The whole game, as the program plays it, under a script.
ScriptRun play(const std::string& script) {
    HeadlessOptions options;
    options.machine.pictureDirectories = pictureDirectories();
    ScriptRun run;
    std::ostringstream out;
    std::ostringstream err;
    run.status = runHeadless(options, script, [&](Machine& machine) {
        runProgram(machine);
        run.gameEnded = true;
    }, out, err);
    run.errors = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line == "--- screen") {
            run.screens.emplace_back();
        } else if (!run.screens.empty()) {
            run.screens.back().push_back(line);
        }
    }
    return run;
}

// True when `text` stands at (row, column) of the screen.
bool shows(const ScreenText& screen, int row, int column, const std::string& text) {
    if (row < 1 || row > static_cast<int>(screen.size())) return false;
    const std::string& line = screen[row - 1];
    return line.size() >= column - 1 + text.size() && line.compare(column - 1, text.size(), text) == 0;
}

// Like shows, where the title's sparks may cover a few cells ("#").
bool showsBetweenSparks(const ScreenText& screen, int row, int column, const std::string& text) {
    const std::string& line = screen.at(row - 1);
    std::size_t covered = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char shown = line.at(column - 1 + i);
        if (shown == '#') ++covered;
        else if (shown != text[i]) return false;
    }
    return covered < text.size() / 2;
}

bool showsAnywhere(const ScreenText& screen, const std::string& text) {
    for (const std::string& line : screen)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void expectMenu(const ScreenText& screen, const std::string& option2 = "2 - UM JOGADOR") {
    EXPECT_EQ(screen.front().size(), 40u) << "the menu is in mode 1";
    EXPECT_TRUE(shows(screen, 9, 11, "1 - COMECAR JOGO"));
    EXPECT_TRUE(shows(screen, 11, 11, option2)) << screen[10];
    EXPECT_TRUE(shows(screen, 13, 11, "3 - DEMONSTRACAO"));
    EXPECT_TRUE(shows(screen, 15, 11, "4 - INSTRUCOES"));
    EXPECT_TRUE(shows(screen, 17, 11, "5 - SAIR PARA O DOS"));
}

// From the start of the run to the menu, past the title.
const std::string toMenu = "wait 4\nkeys {Space}\nwait 1\n";

TEST(Flow, TitleThenMenuOnAnyKey) {
    ScriptRun run = play("wait 4\ntext\nkeys {F1}\nwait 1\ntext\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.screens.size(), 2u);
    const ScreenText& title = run.screens[0];
    EXPECT_EQ(title.front().size(), 80u) << "the title is in mode 2";
    EXPECT_TRUE(showsBetweenSparks(title, 15, 15, std::string(creditsLine))) << title[14];
    EXPECT_TRUE(shows(title, 23, 24, "Carregue numa tecla para continuar")) << title[22];
    EXPECT_TRUE(showsAnywhere({title.begin() + 1, title.begin() + 13}, "#")) << "the banner";
    expectMenu(run.screens[1]);
    EXPECT_FALSE(run.gameEnded);
}

TEST(Flow, OptionFiveEndsTheRunByItself) {
    ScriptRun run = play(toMenu + "keys 5\nwait 1\ntext\nwait 100\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.gameEnded);
    ASSERT_EQ(run.screens.size(), 1u);
    for (const std::string& line : run.screens[0]) EXPECT_EQ(line, std::string(40, ' '));
}

TEST(Flow, InstructionsTwoPagesThenTheMenu) {
    ScriptRun run = play(toMenu + "keys 4\nwait 1\ntext\nkeys {Esc}\nwait 1\ntext\nkeys {Return}\nwait 1\ntext\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.screens.size(), 3u);
    EXPECT_TRUE(shows(run.screens[0], 3, 36, "INSTRUCOES"));
    EXPECT_TRUE(shows(run.screens[0], 5, 6, "  O objectivo deste jogo"));
    EXPECT_TRUE(shows(run.screens[1], 3, 36, "INSTRUCOES"));
    EXPECT_TRUE(shows(run.screens[1], 5, 6, "  A seguir tem ainda"));
    expectMenu(run.screens[2]);
}

// The road of one typical game: a name, "J" to move first, level 2, then the
// person drops a piece each turn, one column further along each time, until
// the game ends; a key shows the closing picture and another the menu.
TEST(Flow, OnePlayerGameToAResultAndBackToTheMenu) {
    std::string script = toMenu + "keys 1\nwait 1\ntext\nkeys ANA{Return}\nwait 1\ntext\nkeys J{Return}\nwait 1\n"
                                  "text\nkeys {Space}{Return}\nwait 2\ntext\n";
    // One key at a time, each followed by a look: after the game has ended
    // they are the keys that show the result and then the menu.
    for (int turn = 0; turn < 21; ++turn) {
        for (int step = 0; step < turn % 7; ++step) script += "keys {Space}\nwait 6\ntext\n";
        script += "keys {Return}\nwait 8\ntext\n";
    }
    ScriptRun run = play(script);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_GE(run.screens.size(), 5u);
    EXPECT_TRUE(shows(run.screens[0], 10, 20, "NOME DO JOGADOR <>"));
    EXPECT_TRUE(shows(run.screens[1], 13, 20, "QUEM COMECA PRIMEIRO (C/J/A)?"));
    EXPECT_TRUE(shows(run.screens[2], 6, 6, "ESCOLHA O NIVEL DE DIFICULDADE"));
    EXPECT_TRUE(shows(run.screens[3], 10, 4, "ANA"));
    EXPECT_TRUE(shows(run.screens[3], 12, 4, "COMPUTADOR"));
    // Somewhere the result, and after it the menu again.
    std::size_t result = 0;
    for (std::size_t i = 4; i < run.screens.size() && result == 0; ++i)
        if (showsAnywhere(run.screens[i], "* VOCE GANHOU *") || showsAnywhere(run.screens[i], "* GANHEI *") ||
            showsAnywhere(run.screens[i], "EMPATE"))
            result = i;
    ASSERT_NE(result, 0u) << "the game reached a result";
    expectMenu(run.screens.back());
}

TEST(Flow, TwoPlayerGameKeepsTheMenuInTwoPlayers) {
    // Player 1 fills column 1, player 2 column 2: four in a column for player 1.
    std::string script = toMenu + "keys 2\nwait 1\nkeys 1\nwait 1\nkeys ANA{Return}\nwait 1\nkeys RUI{Return}\n"
                                  "wait 1\nkeys 1{Return}\nwait 2\n";
    for (int move = 0; move < 7; ++move) script += move % 2 == 0 ? "keys {Return}\nwait 3\n" : "keys {Space}{Return}\nwait 3\n";
    script += "text\nkeys {Return}\nwait 8\ntext\nkeys {Return}\nwait 2\ntext\n";
    ScriptRun run = play(script);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.screens.size(), 3u);
    EXPECT_TRUE(shows(run.screens[0], 3, 3, " Carregue numa tecla para continuar "));
    EXPECT_TRUE(showsAnywhere(run.screens[1], "* VENCEDOR:ANA *"));
    expectMenu(run.screens[2], "2 - DOIS JOGADORES");
}

TEST(Flow, DemonstrationPlaysToItsEndAndReturnsToTheMenu) {
    // In one-player mode the demonstration shows the level screen first.
    ScriptRun run = play(toMenu + "keys 3\nwait 1\ntext\nkeys {Return}\nwait 3\ntext\nwait 300\ntext\nkeys x\nwait 2\ntext\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.screens.size(), 4u);
    EXPECT_TRUE(shows(run.screens[0], 6, 6, "ESCOLHA O NIVEL DE DIFICULDADE"));
    EXPECT_TRUE(shows(run.screens[1], 10, 4, "COMPUTADOR"));
    EXPECT_TRUE(shows(run.screens[1], 12, 4, "COMPUTADOR"));
    EXPECT_TRUE(shows(run.screens[2], 3, 3, " Carregue numa tecla para continuar ")) << run.screens[2][2];
    expectMenu(run.screens[3]);
}

struct Escape {
    const char* where;
    const char* keys;  // from the menu up to and including the Esc
};

class FlowEscape : public ::testing::TestWithParam<Escape> {};

TEST_P(FlowEscape, LeadsToTheMenu) {
    ScriptRun run = play(toMenu + GetParam().keys + "\nwait 2\ntext\nkeys 5\nwait 1\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.screens.size(), 1u);
    expectMenu(run.screens[0]);
    EXPECT_TRUE(run.gameEnded) << "the menu still takes its keys";
}

INSTANTIATE_TEST_SUITE_P(
    Places, FlowEscape,
    ::testing::Values(Escape{"name prompt", "keys 1\nwait 1\nkeys {Esc}"},
                      Escape{"first-mover prompt", "keys 1\nwait 1\nkeys ANA{Return}\nwait 1\nkeys {Esc}"},
                      Escape{"level screen", "keys 1\nwait 1\nkeys ANA{Return}J{Return}\nwait 1\nkeys {Esc}"},
                      Escape{"game", "keys 1\nwait 1\nkeys ANA{Return}J{Return}\nwait 1\nkeys {Return}\nwait 2\n"
                                     "keys {Esc}"},
                      Escape{"computer's move", "keys 1\nwait 1\nkeys ANA{Return}C{Return}\nwait 1\n"
                                                "keys {Return}{Esc}"},
                      Escape{"demonstration", "keys 3\nwait 1\nkeys {Return}\nwait 3\nkeys {Esc}"}),
    [](const ::testing::TestParamInfo<Escape>& param) {
        std::string name = param.param.where;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A long session: the screens follow one another in one loop, so twenty
// visits to the instructions and five demonstrations end like a short run.
TEST(Flow, LongSessionRunsToTheEnd) {
    std::string script = toMenu;
    for (int round = 0; round < 20; ++round) script += "keys 4\nwait 1\nkeys xy\nwait 1\n";
    script += "keys 2\nwait 1\n";  // two players: the demonstration starts at once
    for (int demo = 0; demo < 5; ++demo) script += "keys 3\nwait 300\nkeys x\nwait 2\n";
    script += "text\nkeys 5\nwait 1\n";
    ScriptRun run = play(script);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.screens.size(), 1u);
    expectMenu(run.screens[0], "2 - DOIS JOGADORES");
    EXPECT_TRUE(run.gameEnded);
}

}  // namespace
}  // namespace quatro
