#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/board.hpp"

namespace quatro {

// What the computer player reaches while it thinks: the game screen's
// message line for its remarks and the marquee, the keyboard for Esc, the
// clock and the random generator. The game gives it the game screen; tests
// give it a fake.
class ThinkingHost {
public:
    virtual ~ThinkingHost() = default;
    // Prints the text from `column` of the message line (text row 3), with a line end.
    virtual void printOnMessageLine(int column, std::string_view text) = 0;
    virtual void seedRandom(double seed) = 0;
    virtual double clockSeconds() = 0;
    virtual double randomFraction() = 0;  // 0 <= value < 1
    virtual std::string pollKey() = 0;
    // One evaluation step has been worked through (it takes time on the clock of work).
    virtual void evaluationStep() = 0;
};

constexpr int patternsPerPlayer = 15;

// The scoring patterns of both players and their weights, index 1..15.
// Patterns are four characters of blanks and the player's digit.
struct PatternTables {
    OneBased<OneBased<std::string, patternsPerPlayer>, 2> patternTable;  // [player][pattern]
    OneBased<float, patternsPerPlayer> patternWeight{};
};

PatternTables loadTables();

// Occurrences of a four-character pattern, found left to right without overlap.
int countPattern(std::string_view text, std::string_view pattern);

// Column scores, index 1..7.
using ColumnScores = OneBased<float, boardColumns>;

// The seven column scores of a position at a level (index 1..7), exactly as
// the computer player computes them, without remarks, marquee or key polls.
// Equal bit for bit to plainColumnScores, which defines them.
ColumnScores columnScores(const PatternTables& tables, const Board& board, int level);

// The scores as the rule states them. For each depth 0..level, each column
// and each player in turn: a full column scores -1E20; otherwise the
// player's piece goes into a copy of the lines string at row height + depth
// + 1 (not at all above the board), and each of the first 15 - 4 x depth
// patterns adds, for every occurrence in the whole string, its weight less
// 2 x depth times its weight, in single precision and in that order.
ColumnScores plainColumnScores(const PatternTables& tables, const Board& board, int level);

// The columns that share the best score, in order (column[1..count]).
struct CandidateColumns {
    OneBased<int, boardColumns> column{};
    int count = 0;
};
CandidateColumns bestColumns(const ColumnScores& scores);

struct ThinkingState {
    int level = 0;
    int demoMode = 0;
    std::string* demoMarquee = nullptr;  // rotated one character per step in the demonstration
};

// The computer's column, or nothing when Esc was pressed while it thought.
std::optional<int> chooseComputerColumn(const PatternTables& tables, const Board& board, const ThinkingState& state,
                                        ThinkingHost& host);

}  // namespace quatro
