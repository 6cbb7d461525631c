#include "engine/turn_loop.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace quatro {
namespace {

const PatternTables& tables() {
    static const PatternTables loaded = loadTables();
    return loaded;
}

// A game screen that plays scripted columns for the keys (0 stands for Esc)
// and logs every call in order; the computer thinks on it for real, its
// draws all 0 (no remark, the first of tied columns), and Esc is polled
// during the think numbered `escapeInThink` (from 1; 0: never).
class ScriptedScreen : public TurnScreen {
public:
    std::deque<int> keyColumns;
    int escapeInThink = 0;
    std::vector<std::string> log;

    void showGameScreen() override { log.push_back("screen"); }
    void showTurnArrow(int player) override { log.push_back("arrow " + std::to_string(player)); }
    std::optional<int> chooseColumnByKeys() override {
        if (keyColumns.empty()) {
            ADD_FAILURE() << "no column scripted for the keys";
            return std::nullopt;
        }
        const int column = keyColumns.front();
        keyColumns.pop_front();
        log.push_back("keys " + std::to_string(column));
        if (column == 0) return std::nullopt;
        return column;
    }
    void eraseColumnCursor(int column) override { log.push_back("erase " + std::to_string(column)); }
    void clearMessageLine() override { log.push_back("clear"); }
    void animateDrop(int player, int row, int column) override {
        log.push_back("drop " + std::to_string(player) + " " + std::to_string(row) + "," + std::to_string(column));
    }

    void printOnMessageLine(int, std::string_view) override {}
    void seedRandom(double) override {}
    double clockSeconds() override { return 0; }
    double randomFraction() override { return 0; }
    // One "think" in the log however many steps it takes.
    void evaluationStep() override {
        if (log.back() == "think") return;
        log.push_back("think");
        ++thinks_;
    }
    std::string pollKey() override { return thinks_ == escapeInThink ? "\x1b" : ""; }

private:
    int thinks_ = 0;
};

std::deque<int> columnsOf(const std::string& moves) {
    std::deque<int> columns;
    for (const char move : moves) columns.push_back(move - '0');
    return columns;
}

// One game of the turn loop on a scripted screen.
struct ScriptedGame {
    ScriptedGame(int twoPlayers, int demoMode, int firstPlayer) {
        settings.twoPlayers = twoPlayers;
        settings.demoMode = demoMode;
        settings.currentPlayer = firstPlayer;
    }
    GameOutcome play() { return playGame(settings, game, tables(), screen); }

    GameSettings settings;
    GameInProgress game;
    ScriptedScreen screen;
};

// On the empty board the computer opens in column 4 at every level.
TEST(PlayGame, ComputerMovingFirstThenThePerson) {
    ScriptedGame g(0, 0, 2);
    g.screen.keyColumns = {3};
    g.screen.escapeInThink = 2;
    EXPECT_EQ(g.play(), GameOutcome::abandoned);
    const std::vector<std::string> expected = {
        "screen", "arrow 2", "think",      "clear",   "drop 2 1,4", "erase 4", "arrow 1",
        "keys 3", "clear",   "drop 1 1,3", "erase 3", "arrow 2",    "think",
    };
    EXPECT_EQ(g.screen.log, expected);
    EXPECT_EQ(g.game.board.lines.at(rowPosition(1, 4)), '2');
    EXPECT_EQ(g.game.board.lines.at(rowPosition(1, 3)), '1');
    EXPECT_EQ(g.game.moveNumber, 3);
}

// A full column uses up no move: the same side chooses again without a new
// arrow. (The computer never chooses a full column.)
TEST(PlayGame, FullColumnIsRefusedSilently) {
    ScriptedGame g(1, 0, 1);
    // Moves 1..6 fill column 1 without a four; then each side tries it once.
    g.screen.keyColumns = columnsOf("11111112150");
    EXPECT_EQ(g.play(), GameOutcome::abandoned);
    EXPECT_EQ(g.game.board.columnHeight[1], 6);
    EXPECT_EQ(g.game.moveNumber, 9);
    const std::vector<std::string> fromMove7(g.screen.log.end() - 16, g.screen.log.end());
    const std::vector<std::string> expected = {
        "arrow 1", "keys 1",  "erase 1", "keys 2", "clear",      "drop 1 1,2", "erase 2", "arrow 2",
        "keys 1",  "erase 1", "keys 5",  "clear",  "drop 2 1,5", "erase 5",    "arrow 1", "keys 0",
    };
    EXPECT_EQ(fromMove7, expected);
}

TEST(PlayGame, DemonstrationIsPlayedByTheComputerWithoutClearing) {
    for (const int twoPlayers : {0, 1}) {
        ScriptedGame g(twoPlayers, 1, 1);
        g.screen.escapeInThink = 5;
        EXPECT_EQ(g.play(), GameOutcome::abandoned);
        for (const std::string& entry : g.screen.log) {
            EXPECT_NE(entry, "clear");
            EXPECT_NE(entry.substr(0, 4), "keys");
        }
        EXPECT_EQ(g.game.moveNumber, 5);
    }
}

TEST(PlayGame, TwoPeopleBothUseTheKeys) {
    ScriptedGame g(1, 0, 2);
    g.screen.keyColumns = columnsOf("7170");
    EXPECT_EQ(g.play(), GameOutcome::abandoned);
    EXPECT_EQ(g.game.board.lines.at(columnPosition(1, 7)), '2');
    EXPECT_EQ(g.game.board.lines.at(columnPosition(1, 1)), '1');
    EXPECT_EQ(g.game.board.lines.at(columnPosition(2, 7)), '2');
    for (const std::string& entry : g.screen.log) EXPECT_NE(entry, "think");
}

// A win stops before the switch: currentPlayer names the winner.
TEST(PlayGame, WinEndsTheGameWithTheWinner) {
    const struct {
        std::string moves;
        int first;
        int winner;
        int moveNumber;
    } cases[] = {
        {"1212121", 1, 1, 7},
        {"71212121", 2, 1, 8},
        {"571376236345225146673541242612413735415776", 1, 2, 42},
    };
    for (const auto& c : cases) {
        ScriptedGame g(1, 0, c.first);
        g.screen.keyColumns = columnsOf(c.moves);
        EXPECT_EQ(g.play(), GameOutcome::won) << c.moves;
        EXPECT_EQ(g.settings.currentPlayer, c.winner);
        EXPECT_EQ(g.game.gameDrawn, 0);
        EXPECT_EQ(g.game.moveNumber, c.moveNumber);
        EXPECT_TRUE(g.screen.keyColumns.empty());
    }
}

TEST(PlayGame, FullBoardWithoutFourIsADrawAfterTheSwitch) {
    for (const int first : {1, 2}) {
        ScriptedGame g(1, 0, first);
        g.screen.keyColumns = columnsOf("656173566152215676422337377473141445425321");
        EXPECT_EQ(g.play(), GameOutcome::drawn);
        EXPECT_EQ(g.game.gameDrawn, 1);
        EXPECT_EQ(g.settings.currentPlayer, first);
        EXPECT_EQ(g.game.moveNumber, 42);
        EXPECT_FALSE(fourInLine(g.game.board.lines));
        EXPECT_EQ(g.game.board.lines.view().find(' '), std::string_view::npos);
    }
}

TEST(PlayGame, EscLeavesAtOnce) {
    ScriptedGame g(0, 0, 1);
    g.screen.keyColumns = {0};
    EXPECT_EQ(g.play(), GameOutcome::abandoned);
    EXPECT_EQ(g.screen.log, (std::vector<std::string>{"screen", "arrow 1", "keys 0"}));
    EXPECT_EQ(g.game.board.lines, emptyLinesString());
}

}  // namespace
}  // namespace quatro
