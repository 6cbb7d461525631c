#include "engine/computer_player.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iomanip>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "engine/tests/fake_thinking_host.hpp"
#include "engine/tests/random_game.hpp"
#include "tables/text_tables.hpp"

namespace quatro {
namespace {

const PatternTables& tables() {
    static const PatternTables loaded = loadTables();
    return loaded;
}

ColumnScores scoresOf(std::initializer_list<float> values) {
    ColumnScores scores{};
    std::copy(values.begin(), values.end(), scores.begin());
    return scores;
}

Board boardAfter(const std::string& moves) {
    const Replay replay = replayMoves(moves);
    EXPECT_EQ(replay.problem, "") << moves;
    return replay.board;
}

TEST(LoadTables, ReadsPatternsThenWeights) {
    const PatternTables& t = tables();
    EXPECT_EQ(t.patternTable[1][1], "1111");
    EXPECT_EQ(t.patternTable[1][7], " 1 1");
    EXPECT_EQ(t.patternTable[2][10], "2 2 ");
    EXPECT_EQ(t.patternTable[2][15], "   2");
    EXPECT_EQ(t.patternWeight[1], 1E8f);
    EXPECT_EQ(t.patternWeight[5], 1E4f);
    EXPECT_EQ(t.patternWeight[11], 100.0f);
    EXPECT_EQ(t.patternWeight[12], 1.0f);
    EXPECT_EQ(t.patternWeight[15], 1.0f);
}

TEST(CountPattern, CountsLeftToRightWithoutOverlap) {
    const struct {
        std::string_view text, pattern;
        int count;
    } cases[] = {
        {" 1 1 1", " 1 1", 1},    {" 1 1 1 1", " 1 1", 2}, {"11111", "1111", 1}, {"11111111", "1111", 2},
        {"1111*1111", "1111", 2}, {"111*1", "1111", 0},    {"", "1111", 0},      {"  11", "  11", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(countPattern(c.text, c.pattern), c.count) << '"' << c.text << '"';
    EXPECT_THROW(countPattern("1111", ""), std::invalid_argument);
}

// Filling the gap of PP.PP makes one "1111", not two.
TEST(CountPattern, FillingAGapMakesOneFour) {
    LinesString text = emptyLinesString();
    for (const int column : {1, 2, 4, 5}) placePiece(text, 1, column, 1);
    placePiece(text, 1, 3, 1);
    EXPECT_EQ(countPattern(text.view(), "1111"), 1);
}

TEST(ColumnScores, EmptyBoardOpensInTheMiddleAtEveryLevel) {
    const Board empty;
    for (int level = 0; level <= 2; ++level)
        EXPECT_EQ(columnScores(tables(), empty, level), scoresOf({6, 8, 10, 14, 10, 8, 6})) << level;
}

TEST(ColumnScores, OnePieceInTheMiddleColumn) {
    const Board position = boardAfter("4");
    const ColumnScores expected[] = {
        scoresOf({110, 209, 308, 124, 308, 209, 110}),
        scoresOf({110, 209, 208, 24, 208, 209, 110}),
        scoresOf({110, -91, 208, 24, 208, 209, 110}),
    };
    const int best[][3] = {{3, 5, 0}, {2, 6, 0}, {6, 0, 0}};
    for (int level = 0; level <= 2; ++level) {
        const ColumnScores scores = columnScores(tables(), position, level);
        EXPECT_EQ(scores, expected[level]) << level;
        const CandidateColumns candidates = bestColumns(scores);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(k <= candidates.count ? candidates.column[k] : 0, best[level][k - 1]);
    }
}

TEST(ColumnScores, FullColumnIsAssignedTheLowestScore) {
    const Board position = boardAfter("111111");
    for (int level = 0; level <= 2; ++level) {
        const ColumnScores scores = columnScores(tables(), position, level);
        EXPECT_EQ(scores[1], -1E20f);
        const CandidateColumns candidates = bestColumns(scores);
        ASSERT_GT(candidates.count, 0);
        for (int k = 1; k <= candidates.count; ++k) EXPECT_NE(candidates.column[k], 1);
    }
}

TEST(ColumnScores, OnlyPlayableColumnIsChosen) {
    // Columns 1..6 filled without a four: the owner flips with every row
    // and every second column.
    Board position;
    for (int column = 1; column <= 6; ++column) {
        for (int row = 1; row <= boardRows; ++row) position.drop(column, 1 + (column / 2 + row) % 2);
    }
    ASSERT_FALSE(fourInLine(position.lines));
    for (int level = 0; level <= 2; ++level) {
        const CandidateColumns candidates = bestColumns(columnScores(tables(), position, level));
        ASSERT_EQ(candidates.count, 1);
        EXPECT_EQ(candidates.column[1], 7);
    }
}

// Winning at once and stopping the opponent's four both earn 1E8; the
// smaller patterns decide between them.
TEST(ColumnScores, WinAndBlockEarnTheSameFour) {
    // Player 1 completes row 1 in column 1 or 5, player 2 column 7.
    const Board position = boardAfter("273747");
    const ColumnScores scores = columnScores(tables(), position, 0);
    for (int column = 1; column <= boardColumns; ++column)
        EXPECT_EQ(scores[column] >= 1E8f, column == 1 || column == 5 || column == 7) << column;
}

// At level 1 the four that the landing cell completes is cancelled when the
// cell above it would complete four too.
TEST(ColumnScores, FourAboveCancelsTheFourBelow) {
    // Player 1 has (1,2),(1,3),(1,4) and (2,2),(2,3),(2,4): column 1 or 5
    // completes row 1, and the cell above completes row 2.
    const Replay replay = replayMoves("27374726364");
    ASSERT_FALSE(replay.won);
    const Board& position = replay.board;
    const ColumnScores level0 = columnScores(tables(), position, 0);
    const ColumnScores level1 = columnScores(tables(), position, 1);
    for (const int column : {1, 5}) {
        EXPECT_GE(level0[column], 1E8f);
        EXPECT_LT(level1[column], 1E8f);
        EXPECT_GT(level1[column], -1E8f);
    }
}

// The per-run counting gives the plain algorithm's scores bit for bit; every
// playable column scores above the choice's starting value.
TEST(ColumnScores, EqualThePlainAlgorithmBitForBit) {
    std::mt19937 random(20240611);
    for (int game = 0; game < 400; ++game) {
        const RandomGame position = randomGame(random, game % 43, false);
        for (int level = 0; level <= 2; ++level) {
            const ColumnScores fast = columnScores(tables(), position.board, level);
            const ColumnScores plain = plainColumnScores(tables(), position.board, level);
            for (int column = 1; column <= boardColumns; ++column) {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(fast[column]), std::bit_cast<std::uint32_t>(plain[column]))
                    << position.moves << " level " << level << " column " << column;
                if (!position.board.full(column)) {
                    EXPECT_GT(fast[column], -1E10f);
                }
            }
        }
    }
}

TEST(BestColumns, KeepsExactTiesInOrder) {
    const CandidateColumns candidates = bestColumns(scoresOf({1E8f, 1E8f + 8, -1E20f, 1E8f + 8, 3, 1E8f + 8, 0}));
    ASSERT_EQ(candidates.count, 3);
    EXPECT_EQ(candidates.column[1], 2);
    EXPECT_EQ(candidates.column[2], 4);
    EXPECT_EQ(candidates.column[3], 6);
}

ThinkingState stateAt(int level, int demoMode = 0, std::string* marquee = nullptr) {
    ThinkingState state;
    state.level = level;
    state.demoMode = demoMode;
    state.demoMarquee = marquee;
    return state;
}

// The choice is the k-th tied column, k = floor(r * count) + 1, from the
// same scores that columnScores gives.
TEST(ChooseComputerColumn, PicksTheDrawnCandidateOfTheScores) {
    std::mt19937 random(7);
    for (int game = 0; game < 150; ++game) {
        const RandomGame position = randomGame(random, game % 40, true);
        const int level = game % 3;
        const CandidateColumns candidates = bestColumns(columnScores(tables(), position.board, level));
        for (const double r : {0.0, 0.49, 0.999}) {
            FakeThinkingHost host;
            host.clock = 1000 + game;
            host.fractions = {0.1, r};  // no remark, then the tie-break
            const std::optional<int> column = chooseComputerColumn(tables(), position.board, stateAt(level), host);
            ASSERT_TRUE(column.has_value());
            const auto k = static_cast<int>(std::floor(r * candidates.count)) + 1;
            EXPECT_EQ(*column, candidates.column[k]) << position.moves;
            EXPECT_EQ(host.seeds.back(), host.clock);
        }
    }
}

TEST(ChooseComputerColumn, PollsOnceForEveryEvaluationStep) {
    const Board position = boardAfter("111111");  // the full column is polled too
    for (int level = 0; level <= 2; ++level) {
        FakeThinkingHost host;
        host.keys = {"a", std::string("\0H", 2)};  // dropped, not Esc
        ASSERT_TRUE(chooseComputerColumn(tables(), position, stateAt(level), host));
        EXPECT_EQ(host.steps, (level + 1) * 14);
        EXPECT_EQ(host.polls, host.steps);
        EXPECT_TRUE(host.keys.empty());
    }
}

TEST(ChooseComputerColumn, EscStopsAtTheNextStep) {
    const Board position = boardAfter("444444");
    for (const int escAtPoll : {1, 7, 8, 42}) {
        FakeThinkingHost host;
        for (int poll = 1; poll < escAtPoll; ++poll) host.keys.push_back(poll % 2 ? "" : "x");
        host.keys.push_back("\x1b");
        EXPECT_FALSE(chooseComputerColumn(tables(), position, stateAt(2), host));
        EXPECT_EQ(host.polls, escAtPoll);
        EXPECT_EQ(host.steps, escAtPoll);
    }
}

// With fractions for the remark draw (r, then n's) the remark lands centred
// in the message line, on the integer nearest to 21 - length / 2 with halves
// away from zero: the 29 letters of remark 1 start in column 7, the 33 of
// remark 4 in column 5 and the 17 of remark 10 in column 13 (31 and 35
// letters, remarks 3 and 9, land on even columns either way).
TEST(ChooseComputerColumn, ShowsTheDrawnRemarkCentred) {
    const Board empty;
    const int columns[] = {7, 5, 6, 5, 3, 3, 10, 13, 4, 13};
    for (int n = 1; n <= 10; ++n) {
        FakeThinkingHost host;
        host.fractions = {0.51, (n - 1) / 10.0 + 0.05, 0.0};
        ASSERT_TRUE(chooseComputerColumn(tables(), empty, stateAt(0), host));
        ASSERT_EQ(host.prints.size(), 1u);
        const auto& print = host.prints[0];
        TableReader reader(Table::remarks);
        for (int skip = 1; skip < n; ++skip) reader.nextText();
        EXPECT_EQ(print.text, reader.nextText());
        EXPECT_EQ(print.column, columns[n - 1]) << n;
        EXPECT_GE(print.column, 3);
        EXPECT_LE(print.column + static_cast<int>(print.text.size()) - 1, 38);
    }
}

// The remark's draw rounds the fraction times 10 to a single: the
// generator's states 11744051 and 15099494 lie a hair below 7/10 and 9/10
// and draw remarks 8 and 10, not 7 and 9.
TEST(ChooseComputerColumn, RemarkDrawRoundsAsThePlatformsSingle) {
    const std::pair<int, int> cases[] = {{11744051, 8}, {15099494, 10}, {11744050, 7}, {15099493, 9}};
    for (const auto& [state, remark] : cases) {
        FakeThinkingHost host;
        host.fractions = {0.51, state / 16777216.0, 0.0};
        ASSERT_TRUE(chooseComputerColumn(tables(), Board{}, stateAt(0), host));
        ASSERT_EQ(host.prints.size(), 1u);
        TableReader reader(Table::remarks);
        for (int skip = 1; skip < remark; ++skip) reader.nextText();
        EXPECT_EQ(host.prints[0].text, reader.nextText()) << state;
    }
}

TEST(ChooseComputerColumn, NoRemarkUpToAnEvenChance) {
    const Board empty;
    FakeThinkingHost host;
    host.fractions = {0.5, 0.0};
    ASSERT_TRUE(chooseComputerColumn(tables(), empty, stateAt(1), host));
    EXPECT_TRUE(host.prints.empty());
    EXPECT_EQ(host.seeds.size(), 2u);  // the remark's draw and the choice
}

// The two reseeds of the remark step read the same clock (it moves only
// while the computer works); with the platform's generator the second draw
// still reaches every remark, not only those of a draw above one half.
TEST(ChooseComputerColumn, EveryRemarkCanAppearThoughBothReseedsReadOneClock) {
    const Board empty;
    FakeThinkingHost host;
    host.clock = 43200.0;
    host.stepSeconds = 0.075;  // an evaluation step and its key poll on the clock of work
    std::set<std::string> shown;
    int moves = 0;
    for (; moves < 400 && shown.size() < 10; ++moves) {
        host.prints.clear();
        ASSERT_TRUE(chooseComputerColumn(tables(), empty, stateAt(0), host));
        for (const auto& print : host.prints) shown.insert(print.text);
    }
    EXPECT_EQ(shown.size(), 10u) << "after " << moves << " moves";
}

// Outside the demonstration about half the moves show a remark.
TEST(ChooseComputerColumn, RoughlyEverySecondMoveShowsARemark) {
    const Board empty;
    FakeThinkingHost host;
    host.clock = 36000.0;
    host.stepSeconds = 0.013;
    int withRemark = 0;
    const int moves = 1000;
    for (int move = 0; move < moves; ++move) {
        host.prints.clear();
        ASSERT_TRUE(chooseComputerColumn(tables(), empty, stateAt(0), host));
        withRemark += !host.prints.empty();
    }
    EXPECT_NEAR(withRemark, moves / 2, 60);
}

// In the demonstration the text moves one place per step of a column that
// is not full, during the first two seconds of every four.
TEST(ChooseComputerColumn, MarqueeMovesInTheFirstTwoSecondsOfFour) {
    const Board position = boardAfter("777777");
    std::string marquee = std::string(39, ' ') + "DEMONSTRACAO";
    const std::string start = marquee;
    FakeThinkingHost host;
    host.clock = 100.6;       // inside the moving half of 100..104, never on a half
    host.stepSeconds = 0.25;  // the clock is read after each step's work
    ASSERT_TRUE(chooseComputerColumn(tables(), position, stateAt(2, 1, &marquee), host));

    // Replay: which steps ran with the clock in a moving half.
    std::string expected = start;
    std::vector<std::string> shown;
    double clock = 100.6;
    for (int step = 0; step < 42; ++step) {
        clock += 0.25;
        const int column = (step / 2) % 7 + 1;
        const double quarter = clock * 0.25;
        if (column != 7 && quarter - std::floor(quarter) < 0.5) {
            shown.push_back(expected.substr(0, 36));
            std::rotate(expected.begin(), expected.begin() + 1, expected.end());
        }
    }
    ASSERT_EQ(host.prints.size(), shown.size());
    ASSERT_GT(shown.size(), 0u);
    ASSERT_LT(shown.size(), 36u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(host.prints[i].text, shown[i]);
        EXPECT_EQ(host.prints[i].column, 3);
    }
    EXPECT_EQ(marquee, expected);
    EXPECT_EQ(host.seeds.size(), 1u);  // no remark in the demonstration
}

// The clock's reading is a single and its half rounds away from zero, as
// the platform's: exactly two seconds into a period stands still, and a
// reading a hair before a whole second may round onto it. The PC timer's
// ticks 39144, 40819 (2149.9999 and 2241.9999 s, singles 2150 and 2242) stand
// still where a double reading moved; tick 76613 (4207.9998 s, the single
// 4208) moves where it stood still; 1311233 is 20:00:19.9985, where a
// demonstration started at 20:00:00 first meets it.
TEST(ChooseComputerColumn, MarqueeClockIsASingleWithHalvesAwayFromZero) {
    const double ticksPerSecond = 1193182.0 / 65536.0;
    const struct {
        double clock;
        bool moves;
    } cases[] = {
        {2.0, false},
        {6.0, false},
        {1.9, true},
        {2.1, false},
        {4.0, true},
        {10.0, false},
        {14.0, false},
        {16.0, true},
        {39144 / ticksPerSecond, false},
        {39143 / ticksPerSecond, true},
        {40819 / ticksPerSecond, false},
        {76613 / ticksPerSecond, true},
        {76614 / ticksPerSecond, true},
        {1311233 / ticksPerSecond, true},
        {1311232 / ticksPerSecond, false},
    };
    const Board empty;
    for (const auto& c : cases) {
        std::string marquee = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!";
        FakeThinkingHost host;
        host.clock = c.clock;
        ASSERT_TRUE(chooseComputerColumn(tables(), empty, stateAt(0, 1, &marquee), host));
        EXPECT_EQ(host.prints.size(), c.moves ? 14u : 0u) << std::setprecision(12) << c.clock;
        if (c.moves) {
            EXPECT_EQ(host.prints[0].text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        }
    }
}

// Tied columns are equally likely: a chi-square bound over a fixed run of
// the platform's generator, with the clock moving as the evaluation works.
TEST(ChooseComputerColumn, TiedColumnsAreEquallyLikely) {
    std::mt19937 random(99);
    RandomGame position;
    for (int found = 0; found < 5000; ++found) {
        position = randomGame(random, 4 + found % 10, true);
        if (!position.won && bestColumns(columnScores(tables(), position.board, 0)).count >= 3) break;
    }
    const CandidateColumns candidates = bestColumns(columnScores(tables(), position.board, 0));
    ASSERT_GE(candidates.count, 3) << position.moves;

    FakeThinkingHost host;
    host.clock = 50000.0;
    host.stepSeconds = 0.0017;
    std::map<int, int> chosen;
    const int draws = 6000;
    for (int draw = 0; draw < draws; ++draw)
        ++chosen[*chooseComputerColumn(tables(), position.board, stateAt(0), host)];
    ASSERT_EQ(static_cast<int>(chosen.size()), candidates.count);
    const double expected = static_cast<double>(draws) / candidates.count;
    double chiSquare = 0;
    for (const auto& [column, times] : chosen) chiSquare += (times - expected) * (times - expected) / expected;
    const double bound[] = {0, 0, 10.83, 13.82, 16.27, 18.47, 20.52, 22.46};  // p = 0.001
    EXPECT_LT(chiSquare, bound[candidates.count]) << position.moves;
}

}  // namespace
}  // namespace quatro
