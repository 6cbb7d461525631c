/*
 * Runs endOfGame on a machine driven by a scripted backend and judges it by what is left behind:
 * the returned screen, text cells, pixels, tones, queued notes and player names. The fixture loads
 * the board picture and types keys ahead, and a run that outlasts its keys ends by exception at a
 * set time. Parameterised cases cover draws and wins with one and two players. Remarks are drawn
 * at random, so a case accepts one of a set, and a separate test varies the start clock to reach
 * all three.
 */
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/picture_file.hpp"
#include "screens/screens.hpp"
#include "screens/tests/scripted_backend.hpp"
#include "testing/text_grid.hpp"

namespace quatro {
namespace {

using test_support::ScriptedBackend;
using test_support::textRow;

// Three parents up from screens/tests/end_of_game_test.cpp is the directory that holds screens, so
// pictures is looked for beside it.
const std::filesystem::path committedPictures =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "pictures";

using Remark = std::array<std::string, 3>;

// The end of game over the final board, with `keys` typed ahead; nothing when
// it is still waiting for a key after 5 s.
class EndOfGameTest : public ::testing::Test {
protected:
    EndOfGameTest() : backend(0), machine(backend, {0, 1, {committedPictures}}), session(machine) {
        machine.loadScreenImage("ECRAN1");
        settings.playerName[1] = "RUI";
        settings.playerName[2] = "COMPUTADOR";
    }

    // The limit counts from the machine's present time, so a second run in the same test gets its
    // own 5 seconds. Keys are due at time 0, hence already waiting when endOfGame first asks: one
    // passes the held board, a second the closing prompt.
    std::optional<Screen> run(int keys) {
        backend.setStopAt(machine.now() + fromSeconds(5));
        for (int i = 0; i < keys; ++i) backend.keyAt(0, "k");
        try {
            return endOfGame(session);
        } catch (const ProgramExit&) {
            return std::nullopt;
        }
    }

    // Rows and columns count from 1 as in locateCursor, while substr counts from 0, hence the
    // column - 1.
    std::string row(int r, int column, std::size_t width) const {
        return textRow(machine.display(), r).substr(static_cast<std::size_t>(column - 1), width);
    }

    // The remark on rows 8, 11 and 14 from column 2, each line padded to 26 cells.
    Remark printedRemark() const { return {row(8, 2, 26), row(11, 2, 26), row(14, 2, 26)}; }

    // Counts the 800 Hz tones since time 0. Looking one second past the present takes in a tone
    // that was started but has not yet been reached by the clock.
    int beeps() const {
        int count = 0;
        for (const ToneSpan& span : machine.speaker().spans(0, machine.now() + fromSeconds(1)))
            count += span.frequencyHz == 800;
        return count;
    }

    // Declaration order matters: members are built in this order, and each of the last three
    // refers to the one before it.
    ScriptedBackend backend;
    Machine machine;
    Session session;
    GameSettings& settings = session.settings;
};

// A line may have at most 26 characters: with more, the unsigned subtraction wraps and building
// the string throws.
Remark padded(const Remark& remark) {
    Remark out;
    for (std::size_t i = 0; i < 3; ++i) out[i] = remark[i] + std::string(26 - remark[i].size(), ' ');
    return out;
}

TEST_F(EndOfGameTest, DemonstrationHoldsTheBoardThenGoesToTheMenu) {
    settings.demoMode = 1;
    // A copy taken before the run, to compare pixel by pixel afterwards.
    Display board = machine.display();
    EXPECT_FALSE(run(0));  // holds until a key
    EXPECT_EQ(row(3, 3, 36), " Carregue numa tecla para continuar ");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(run(1), Screen::menu);
    // No picture, banner or tune: only the message line changed.
    int changed = 0;
    // Text row 3 covers pixel rows 16 to 23, so those are left out; a difference anywhere else
    // counts.
    for (int y = 0; y < Display::height; ++y)
        for (int x = 0; x < 320; ++x)
            changed += (y < 16 || y > 23) && machine.display().pixel(x, y) != board.pixel(x, y);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(machine.queuedNotes(), 0);
}

// One finished game and what it should show. Without a draw, currentPlayer is the winner. With two
// players the name at currentPlayer is expected in slot 1 afterwards, even after a draw: ANA, RUI
// with currentPlayer 2 becomes RUI, ANA. With one player the names stay put.
struct ResultCase {
    const char* name;
    int gameDrawn, twoPlayers, currentPlayer, level;
    std::string name1, name2;
    std::string banner;
    int bannerColumn;
    std::vector<Remark> remarks;  // the one printed is one of these
    std::string name1After, name2After;
};

class Results : public EndOfGameTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(Results, ShowTheBannerARemarkAndTheClosingPrompt) {
    const ResultCase& c = GetParam();
    session.game.gameDrawn = c.gameDrawn;
    settings.twoPlayers = c.twoPlayers;
    settings.currentPlayer = c.currentPlayer;
    settings.level = c.level;
    settings.playerName[1] = c.name1;
    settings.playerName[2] = c.name2;
    EXPECT_EQ(run(2), Screen::menu);
    // Compares one cell more than the banner's length, so stray text directly after it fails too.
    EXPECT_EQ(row(4, c.bannerColumn, c.banner.size() + 1), c.banner + " ");
    const Remark printed = printedRemark();
    bool known = false;
    // All three lines must come from the same remark; a mixture of two remarks does not match.
    for (const Remark& remark : c.remarks) known = known || padded(remark) == printed;
    EXPECT_TRUE(known) << printed[0] << "|" << printed[1] << "|" << printed[2];
    EXPECT_EQ(settings.playerName[1], c.name1After);
    EXPECT_EQ(settings.playerName[2], c.name2After);
    EXPECT_EQ(row(23, 4, 34), "Carregue numa tecla para continuar");
    EXPECT_GT(machine.queuedNotes(), 20);  // the closing tune plays on over the menu
}

// Sets by outcome: D1 is a one-player draw, DT a two-player draw, C2 a computer win at level 2, H1
// and H0 a person's win at levels 1 and 0. Levels are stored from 0, so the case called
// PersonWinsLevel1 holds 0.
const std::vector<Remark> setD1{{"ISTO E'INCONCEBIVEL,QUE", "SAO CPU ME VALHA!", ""},
                                {"NAO SE ADMIRE,ATE'OS", "COMPUTADORES SE ENGANAM!", ""},
                                {"DAS DUAS UMA,OU VOCE E'", "DEMASIADO ESPERTO OU EU", "SOU DEMASIADO ESTUPIDO!"}};
const std::vector<Remark> setDT{{"", "VOCES SAO GEMEOS OU QUE?!", ""},
                                {"ASSIM NAO PODE SER,VOCES", "DOIS TEM DE DECIDIR QUAL", "E'O MELHOR!"},
                                {"DESAFIO-OS PARA JOGAREM", "COMIGO E VER QUAL DOS DOIS", "E'REALMENTE O MELHOR!"}};
const std::vector<Remark> setC2{{"PORQUE NAO COMPRA O LIVRO", "COMO JOGAR O TORVELO", "EM 10 LICOES!"},
                                {"POR FAVOR,NAO FACA UM", "RESET DO SISTEMA!", ""},
                                {"NAO FIQUE A ESPERA DE EU", "LHE DAR UMA OPORTUNIDADE!", ""}};
const std::vector<Remark> setH1{{"LEMBRE-SE QUE FUI EU QUE", "O DEIXEI GANHAR!", ""},
                                {"ESPERO QUE NAO FACA UMA", "FESTA POR TER GANHO!", ""},
                                {"", "   SEM COMENTARIOS!", ""}};
const std::vector<Remark> setH0{{"EU HOJE NAO ESTOU NOS", "MEUS DIAS!", ""},
                                {"EU SO' QUERIA SABER QUAL", "E' A SENSACAO DE PERDER!", ""},
                                {"ESTA'BEM,ESTA'BEM,ADMITO", "VOCE GANHOU!(MAS EU NAO", "DESISTO)"}};

// Remarks for a two-player win, w the winner and l the loser. The longest name tried, MARIA JOAO,
// makes a first line of 25 characters, just inside the 26 cells; an empty name leaves its space in
// place.
std::vector<Remark> named(const std::string& w, const std::string& l) {
    return {{w + " PARA A PROXIMA", "VEZ DE UMA OPORTUNIDADE", "AO " + l},
            {l + " TENHA MAIS", "ATENCAO AS JOCADAS DO", w},
            {l + " POR FAVOR", "NAO SE ATIRE DA PONTE", "ABAIXO"}};
}

// The last argument names each test after its case, so those names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, Results,
    ::testing::Values(
        ResultCase{"OnePlayerDraw", 1, 0, 1, 1, "RUI", "COMPUTADOR", "* EMPATE *", 9, setD1, "RUI", "COMPUTADOR"},
        ResultCase{"TwoPlayerDrawBegunByPlayer2", 1, 1, 2, 2, "ANA", "RUI", "* EMPATE *", 9, setDT, "RUI", "ANA"},
        ResultCase{"TwoPlayerDrawBegunByPlayer1", 1, 1, 1, 0, "ANA", "RUI", "* EMPATE *", 9, setDT, "ANA", "RUI"},
        ResultCase{"ComputerWins", 0, 0, 2, 2, "RUI", "COMPUTADOR", "* GANHEI *", 9, setC2, "RUI", "COMPUTADOR"},
        ResultCase{"PersonWins", 0, 0, 1, 1, "RUI", "COMPUTADOR", "* VOCE GANHOU *", 6, setH1, "RUI", "COMPUTADOR"},
        ResultCase{"PersonWinsLevel1", 0, 0, 1, 0, "RUI", "COMPUTADOR", "* VOCE GANHOU *", 6, setH0, "RUI",
                   "COMPUTADOR"},
        ResultCase{"Player2Wins", 0, 1, 2, 0, "RUI", "ANA", "* VENCEDOR:ANA *", 5, named("ANA", "RUI"), "ANA", "RUI"},
        ResultCase{"Player1Wins", 0, 1, 1, 2, "RUI", "ANA", "* VENCEDOR:RUI *", 5, named("RUI", "ANA"), "RUI", "ANA"},
        ResultCase{"EmptyWinnerName", 0, 1, 1, 0, "", "ANA", "* VENCEDOR: *", 7, named("", "ANA"), "", "ANA"},
        ResultCase{"LongestWinnerName", 0, 1, 2, 1, "ANA", "MARIA JOAO", "* VENCEDOR:MARIA JOAO *", 2,
                   named("MARIA JOAO", "ANA"), "MARIA JOAO", "ANA"}),
    [](const auto& param) { return std::string(param.param.name); });

// The remark drawn changes with the clock: over a range of start times all
// three of a set appear.
TEST(EndOfGameRemarks, AllThreeOfASetAreDrawn) {
    std::vector<std::string> seen;
    // Start times run from 36000 s in steps of 0.7 s, up to 36027.3 s, and stop early once three
    // remarks are seen. Everything is built afresh each time, so only the clock differs.
    for (int start = 0; start < 40 && seen.size() < 3; ++start) {
        ScriptedBackend backend(fromSeconds(5));
        Machine machine(backend, {36000.0 + start * 0.7, 1, {committedPictures}});
        Session session(machine);
        session.settings.twoPlayers = 1;
        session.game.gameDrawn = 1;
        backend.keyAt(0, "k");
        backend.keyAt(0, "k");
        endOfGame(session);
        // Row 11 holds the remark's middle line, which differs among all three of the set and is
        // never empty, so it alone identifies the remark.
        const std::string line2 = textRow(machine.display(), 11).substr(1, 26);
        if (std::find(seen.begin(), seen.end(), line2) == seen.end()) seen.push_back(line2);
    }
    EXPECT_EQ(seen.size(), 3u);
}

// The closing picture ends as a double frame from x 0 to 310: the strip
// repeated over x 0..194, the block at x 195..310, the left side closed.
TEST_F(EndOfGameTest, ClosingPictureSlidesOpen) {
    session.game.gameDrawn = 1;
    EXPECT_EQ(run(2), Screen::menu);
    Display closing;
    loadPicture(committedPictures / "ECRAN2", closing);
    const Display& d = machine.display();
    // Rows with the banner or remark are skipped, since text covers the picture there: row 4, for
    // example, is pixels 24 to 31.
    const auto textRowPixels = [](int y) {
        for (const int r : {4, 8, 11, 14})
            if (y >= 8 * (r - 1) && y < 8 * r) return true;
        return false;
    };
    int wrong = 0;
    for (int y = 8; y <= 170; ++y) {
        if (textRowPixels(y)) continue;
        for (int x = 0; x < 320; ++x) {
            // Right of x 310 background is expected. The 15-pixel strip fits exactly 13 times into
            // x 0 to 194, and the block is the picture's x 15 to 130 moved right by 180.
            int expected = 0;
            if (x <= 194)
                expected = closing.pixel(x % 15, y);
            else if (x <= 310)
                expected = closing.pixel(x - 180, y);
            // These come after the strip because they override it: the closed left side is a line
            // at x 0 and another at x 2, with x 1 cleared where the inner frame's edges would
            // cross the gap.
            if (x == 0 && y >= 10 && y <= 130) expected = 3;
            if (x == 1 && (y == 12 || y == 128)) expected = 0;
            if (x == 2 && y >= 12 && y <= 128) expected = 3;
            if (d.pixel(x, y) != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The frame as a player sees it.
    for (const int x : {0, 100, 200, 310}) EXPECT_EQ(d.pixel(x, 10), 3) << x;
    // The inner frame's bottom edge, from x 2 to 308.
    for (const int x : {2, 100, 200, 308}) EXPECT_EQ(d.pixel(x, 128), 3) << x;
    EXPECT_EQ(d.pixel(1, 12), 0);
    EXPECT_EQ(d.pixel(311, 10), 0);
}

}  // namespace
}  // namespace quatro
