/*
 * Runs the scores command in process and checks its status and both of its outputs. Fixed cases
 * pin the exact text, the refusals and the help; a last test compares many generated positions
 * with plainColumnScores, a separate computation of the same scores. All go through scores(),
 * which collects the output in string streams, so the tests leave the real standard output alone.
 */
#include "app/scores_command.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/computer_player.hpp"
#include "engine/tests/random_game.hpp"

namespace quatro {
namespace {

// One run's result, kept together so that a test can check that the stream it doesn't expect to be
// used stayed empty.
struct CommandRun {
    int status = 0;
    std::string out, err;
};

CommandRun scores(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CommandRun run;
    run.status = runScoresCommand(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(ScoresCommand, PrintsTheScoresAndTheBestColumns) {
    // Besides the numbers, the cases cover ways of writing the same line: an empty operand equals
    // none, "--level=1" equals "--level" "1", and the moves may stand before the option. The
    // position after "4" at all three levels shows that the level changes both the scores and the
    // ties.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--level", "0"}, "6 8 10 14 10 8 6\nbest 4\n"},
        {{"--level", "2", ""}, "6 8 10 14 10 8 6\nbest 4\n"},
        {{"--level", "0", "4"}, "110 209 308 124 308 209 110\nbest 3 5\n"},
        {{"--level", "1", "4"}, "110 209 208 24 208 209 110\nbest 2 6\n"},
        {{"--level", "2", "4"}, "110 -91 208 24 208 209 110\nbest 6\n"},
        {{"--level=1", "4"}, "110 209 208 24 208 209 110\nbest 2 6\n"},
        {{"4", "--level", "0"}, "110 209 308 124 308 209 110\nbest 3 5\n"},
    };
    for (const auto& c : cases) {
        const CommandRun run = scores(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST(ScoresCommand, FullColumnPrintsInFull) {
    // Six pieces fill column 1. Its score is the float nearest to -1e20, whose exact whole value
    // is expected here, so output such as -1e+20 would fail. The text up to the first space is
    // column 1's score.
    const CommandRun run = scores({"--level", "1", "111111"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find(' ')), "-100000002004087734272");
}

TEST(ScoresCommand, RefusesBadInput) {
    // 42 legal moves without a win, so the replay succeeds and only the check for a full board can
    // refuse it.
    const std::string fullBoard = "656173566152215676422337377473141445425321";
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{}, "missing --level"},
        {{"--level"}, "option '--level' requires an argument"},
        {{"4", "--levels", "0"}, "unrecognized option '--levels'"},
        {{"--level", "3"}, "level must be 0, 1 or 2"},
        {{"--level", "01"}, "level must be 0, 1 or 2"},
        {{"--level", "0", "4", "5"}, "unexpected argument"},
        {{"--level", "0", "48"}, "move 2: '8' is not a column digit"},
        {{"--level", "0", "0"}, "move 1: '0' is not a column digit"},
        {{"--level", "0", "4 4"}, "move 2: ' ' is not a column digit"},
        {{"--level", "0", "1111111"}, "move 7: column 1 is full"},
        {{"--level", "0", "12121213"}, "move 8: the game was already won"},
        {{"--level", "0", "1212121"}, "the position is already won"},
        {{"--level", "0", fullBoard}, "the board is full"},
    };
    for (const auto& c : cases) {
        const CommandRun run = scores(c.args);
        EXPECT_EQ(run.status, 2) << c.problem;
        EXPECT_EQ(run.out, "");
        // Position 0 means that the message starts with the command's name.
        EXPECT_EQ(run.err.find("quatro scores: "), 0u) << run.err;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        // One line naming the problem, one pointing to the help.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
        EXPECT_TRUE(run.err.ends_with("\nTry 'quatro scores --help' for more information.\n")) << run.err;
    }
}

TEST(ScoresCommand, HelpWhereverItStandsGoesToStandardOutput) {
    // Each later line also holds a mistake: level 7 is out of range and --bogus is unknown. Help
    // must still win, with status 0 and nothing on err.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"--level", "7", "-h"}, {"--bogus", "--help"}}) {
        const CommandRun run = scores(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.find("Usage: quatro scores --level L [MOVES]\n"), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// Any position reached by legal moves, at every level: the printed numbers
// are the plain algorithm's scores, the best list its exact ties.
TEST(ScoresCommand, PrintsWhatThePlainAlgorithmComputes) {
    const PatternTables tables = loadTables();
    // The fixed seed makes a failing position come up again on the next run.
    std::mt19937 random(314);
    for (int game = 0; game < 120; ++game) {
        // game % 42 runs from 0 to 41, so over 120 games the values 0 to 35 come up three times
        // and 36 to 41 twice.
        const RandomGame position = randomGame(random, game % 42, true);
        // The command refuses a position that is already won, so there would be no scores to
        // compare.
        if (position.won) continue;
        for (int level = 0; level <= 2; ++level) {
            const CommandRun run = scores({"--level", std::to_string(level), position.moves});
            ASSERT_EQ(run.status, 0) << run.err;
            const ColumnScores expected = plainColumnScores(tables, position.board, level);
            std::istringstream printed(run.out);
            // The start lies far above a full column's score of about -1e20, so such a column
            // can't become the best.
            float best = -1E10f;
            for (int column = 1; column <= boardColumns; ++column) {
                std::string number;
                printed >> number;
                // Only digits and a minus sign are allowed, which rules out an exponent or a
                // decimal point. The full digits then let stod give back exactly the float that
                // was printed, so plain equality holds below.
                EXPECT_EQ(number.find_first_not_of("-0123456789"), std::string::npos) << number;
                EXPECT_EQ(std::stod(number), static_cast<double>(expected[column])) << position.moves;
                best = std::max(best, expected[column]);
            }
            std::string word;
            printed >> word;
            EXPECT_EQ(word, "best");
            for (int column = 1; column <= boardColumns; ++column) {
                // Ties are exact float equality, and they must be listed in rising column order.
                if (expected[column] != best) continue;
                int listed = 0;
                printed >> listed;
                EXPECT_EQ(listed, column) << position.moves;
            }
            // After the last tie nothing may be left, so one more read has to fail. This catches
            // extra columns in the list.
            EXPECT_TRUE((printed >> word).fail()) << run.out;
        }
    }
}

}  // namespace
}  // namespace quatro
