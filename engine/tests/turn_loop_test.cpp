#include "engine/turn_loop.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace quatro {
namespace {

// A game screen that plays scripted columns (0 stands for Esc) and logs
// every call in order.
class ScriptedScreen : public TurnScreen {
public:
    std::deque<int> keyColumns;
    std::deque<int> computerColumns;
    std::vector<std::string> log;

    void showGameScreen() override { log.push_back("screen"); }
    void showTurnArrow(int player) override { log.push_back("arrow " + std::to_string(player)); }
    std::optional<int> chooseColumnByKeys() override { return next(keyColumns, "keys"); }
    void eraseColumnCursor(int column) override { log.push_back("erase " + std::to_string(column)); }
    void clearMessageLine() override { log.push_back("clear"); }
    void animateDrop(int player, int row, int column) override {
        log.push_back("drop " + std::to_string(player) + " " + std::to_string(row) + "," + std::to_string(column));
    }
    std::optional<int> chooseComputerColumn() override { return next(computerColumns, "computer"); }

private:
    std::optional<int> next(std::deque<int>& columns, const std::string& who) {
        if (columns.empty()) {
            ADD_FAILURE() << "no column scripted for " << who;
            return std::nullopt;
        }
        const int column = columns.front();
        columns.pop_front();
        log.push_back(who + " " + std::to_string(column));
        if (column == 0) return std::nullopt;
        return column;
    }
};

std::deque<int> columnsOf(const std::string& moves) {
    std::deque<int> columns;
    for (const char move : moves) columns.push_back(move - '0');
    return columns;
}

GameSettings settingsWith(int twoPlayers, int demoMode, int firstPlayer) {
    GameSettings settings;
    settings.twoPlayers = twoPlayers;
    settings.demoMode = demoMode;
    settings.currentPlayer = firstPlayer;
    return settings;
}

TEST(PlayGame, ComputerMovingFirstThenThePerson) {
    GameSettings settings = settingsWith(0, 0, 2);
    ScriptedScreen screen;
    screen.computerColumns = {4, 0};
    screen.keyColumns = {3};
    EXPECT_EQ(playGame(settings, screen), GameOutcome::abandoned);
    const std::vector<std::string> expected = {
        "screen",  "arrow 2", "computer 4", "clear", "drop 2 1,4", "erase 4",
        "arrow 1", "keys 3",  "clear",      "drop 1 1,3", "erase 3", "arrow 2", "computer 0",
    };
    EXPECT_EQ(screen.log, expected);
    EXPECT_EQ(settings.board.lines.at(rowPosition(1, 4)), '2');
    EXPECT_EQ(settings.board.lines.at(rowPosition(1, 3)), '1');
    EXPECT_EQ(settings.moveNumber, 3);
}

// A full column uses up no move: the same side chooses again without a new
// arrow, human or computer.
TEST(PlayGame, FullColumnIsRefusedSilently) {
    GameSettings settings = settingsWith(0, 0, 1);
    ScriptedScreen screen;
    // Moves 1..6 fill column 1 without a four; then each side tries it once.
    screen.keyColumns = {1, 1, 1, 1, 2, 0};
    screen.computerColumns = {1, 1, 1, 1, 5};
    EXPECT_EQ(playGame(settings, screen), GameOutcome::abandoned);
    EXPECT_EQ(settings.board.columnHeight[1], 6);
    EXPECT_EQ(settings.moveNumber, 9);
    const std::vector<std::string> fromMove7(screen.log.end() - 16, screen.log.end());
    const std::vector<std::string> expected = {
        "arrow 1", "keys 1",     "erase 1", "keys 2",     "clear", "drop 1 1,2", "erase 2", "arrow 2",
        "computer 1", "erase 1", "computer 5", "clear", "drop 2 1,5", "erase 5", "arrow 1", "keys 0",
    };
    EXPECT_EQ(fromMove7, expected);
}

TEST(PlayGame, DemonstrationIsPlayedByTheComputerWithoutClearing) {
    for (const int twoPlayers : {0, 1}) {
        GameSettings settings = settingsWith(twoPlayers, 1, 1);
        ScriptedScreen screen;
        screen.computerColumns = columnsOf("12120");
        EXPECT_EQ(playGame(settings, screen), GameOutcome::abandoned);
        for (const std::string& entry : screen.log) {
            EXPECT_NE(entry, "clear");
            EXPECT_NE(entry.substr(0, 4), "keys");
        }
        EXPECT_EQ(settings.moveNumber, 5);
    }
}

TEST(PlayGame, TwoPeopleBothUseTheKeys) {
    GameSettings settings = settingsWith(1, 0, 2);
    ScriptedScreen screen;
    screen.keyColumns = columnsOf("7170");
    EXPECT_EQ(playGame(settings, screen), GameOutcome::abandoned);
    EXPECT_EQ(settings.board.lines.at(columnPosition(1, 7)), '2');
    EXPECT_EQ(settings.board.lines.at(columnPosition(1, 1)), '1');
    EXPECT_EQ(settings.board.lines.at(columnPosition(2, 7)), '2');
    EXPECT_TRUE(screen.computerColumns.empty());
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
        GameSettings settings = settingsWith(1, 0, c.first);
        ScriptedScreen screen;
        screen.keyColumns = columnsOf(c.moves);
        EXPECT_EQ(playGame(settings, screen), GameOutcome::won) << c.moves;
        EXPECT_EQ(settings.currentPlayer, c.winner);
        EXPECT_EQ(settings.gameDrawn, 0);
        EXPECT_EQ(settings.moveNumber, c.moveNumber);
        EXPECT_TRUE(screen.keyColumns.empty());
    }
}

TEST(PlayGame, FullBoardWithoutFourIsADrawAfterTheSwitch) {
    for (const int first : {1, 2}) {
        GameSettings settings = settingsWith(1, 0, first);
        ScriptedScreen screen;
        screen.keyColumns = columnsOf("656173566152215676422337377473141445425321");
        EXPECT_EQ(playGame(settings, screen), GameOutcome::drawn);
        EXPECT_EQ(settings.gameDrawn, 1);
        EXPECT_EQ(settings.currentPlayer, first);
        EXPECT_EQ(settings.moveNumber, 42);
        EXPECT_FALSE(fourInLine(settings.board.lines));
        EXPECT_EQ(settings.board.lines.view().find(' '), std::string_view::npos);
    }
}

TEST(PlayGame, EscLeavesAtOnce) {
    GameSettings settings = settingsWith(0, 0, 1);
    ScriptedScreen screen;
    screen.keyColumns = {0};
    EXPECT_EQ(playGame(settings, screen), GameOutcome::abandoned);
    EXPECT_EQ(screen.log, (std::vector<std::string>{"screen", "arrow 1", "keys 0"}));
    EXPECT_EQ(settings.board.lines, emptyLinesString());
}

}  // namespace
}  // namespace quatro
