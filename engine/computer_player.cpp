#include "engine/computer_player.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/numbers/single_precision.hpp"
#include "tables/text_tables.hpp"

namespace quatro {

namespace {

constexpr int patternLength = 4;
constexpr float fullColumnScore = -1E20f;
constexpr float startingBestScore = -1E10f;
constexpr char escKey[] = "\x1b";

void requireFourCells(std::string_view pattern) {
    if (pattern.size() != patternLength) throw std::invalid_argument("a pattern is not four cells long");
}

// The fast scorer. plainColumnScores counts every pattern over the whole
// string for each tentative piece; this one counts the windows of each run
// once per position, and for a tentative piece only the (at most four) runs
// through its cell again, each window looked up in a table of the patterns it
// matches. The additions are made in the same order, so the scores are the
// same bit for bit, about 40 times as fast: 3.4 against 142 microseconds a
// position at level 2 (engine/benchmarks, scoreAtLevel, plain and fast).

// Where the runs of the lines string lie and which runs each cell is in.
// A pattern holds no '*', so its count over the whole string is the sum of
// its counts over the runs; a run is at most seven cells long, so a
// four-cell pattern occurs in it at most once.
struct Run {
    int start = 0;  // 0-based index of its first cell
    int length = 0;
};

struct CellPlaces {
    std::array<int, 4> index{};  // 0-based places in the lines string
    std::array<int, 4> run{};    // the run of each place
    int count = 0;
};

struct RunLayout {
    std::array<Run, 25> runs{};
    int runCount = 0;
    OneBased<OneBased<CellPlaces, boardColumns>, boardRows> cells{};  // [row][column]
};

RunLayout makeRunLayout() {
    RunLayout layout;
    const LinesString emptyLines = emptyLinesString();
    const std::string_view empty = emptyLines.view();
    std::array<int, linesStringLength> runOfIndex{};
    for (int index = 0; index < linesStringLength; ++index) {
        if (empty[static_cast<std::size_t>(index)] == '*') continue;
        if (index == 0 || empty[static_cast<std::size_t>(index - 1)] == '*')
            layout.runs[static_cast<std::size_t>(layout.runCount++)].start = index;
        ++layout.runs[static_cast<std::size_t>(layout.runCount - 1)].length;
        runOfIndex[static_cast<std::size_t>(index)] = layout.runCount - 1;
    }
    for (int row = 1; row <= boardRows; ++row) {
        for (int column = 1; column <= boardColumns; ++column) {
            CellPlaces& places = layout.cells[row][column];
            for (const int position : {rowPosition(row, column), columnPosition(row, column),
                                       fallingDiagonalPosition(row, column), risingDiagonalPosition(row, column)}) {
                if (position == 0) continue;
                const auto slot = static_cast<std::size_t>(places.count++);
                places.index[slot] = position - 1;
                places.run[slot] = runOfIndex[static_cast<std::size_t>(position - 1)];
            }
        }
    }
    return layout;
}

const RunLayout& runLayout() {
    static const RunLayout layout = makeRunLayout();
    return layout;
}

// Pattern sets as bit masks: bit (player - 1) * 15 + (pattern - 1).
using PatternMask = std::uint32_t;

// A window of four cells coded two bits a cell: blank 0, '1' 1, '2' 2,
// anything else 3, which no pattern holds.
int cellCode(char c) {
    switch (c) {
        case ' ': return 0;
        case '1': return 1;
        case '2': return 2;
        default: return 3;
    }
}

class PatternIndex {
public:
    explicit PatternIndex(const PatternTables& tables) {
        for (int player = 1; player <= 2; ++player) {
            for (int pattern = 1; pattern <= patternsPerPlayer; ++pattern) {
                const std::string& text = tables.patternTable[player][pattern];
                requireFourCells(text);
                windowPatterns_[static_cast<std::size_t>(windowCode(text))] |=
                    PatternMask{1} << ((player - 1) * patternsPerPlayer + pattern - 1);
            }
        }
    }

    // The patterns that occur in a run of cells.
    PatternMask runPatterns(const char* cells, int length) const {
        PatternMask found = 0;
        for (int first = 0; first + patternLength <= length; ++first)
            found |= windowPatterns_[static_cast<std::size_t>(windowCode({cells + first, patternLength}))];
        return found;
    }

private:
    static int windowCode(std::string_view window) {
        int code = 0;
        for (const char c : window) code = code * 4 + cellCode(c);
        return code;
    }

    std::array<PatternMask, 256> windowPatterns_{};
};

using PatternCounts = std::array<int, 2 * patternsPerPlayer>;

void addPatterns(PatternCounts& counts, PatternMask mask, int amount) {
    for (; mask != 0; mask &= mask - 1) counts[static_cast<std::size_t>(std::countr_zero(mask))] += amount;
}

// The pattern counts of the lines string, kept per run so that a tentative
// piece needs only its own runs counted again.
class LinesCounts {
public:
    LinesCounts(const PatternIndex& index, const LinesString& lines) : index_(index), lines_(lines) {
        const RunLayout& layout = runLayout();
        for (int run = 0; run < layout.runCount; ++run) {
            const Run& r = layout.runs[static_cast<std::size_t>(run)];
            const PatternMask mask = index.runPatterns(lines.text.data() + r.start, r.length);
            runMask_[static_cast<std::size_t>(run)] = mask;
            addPatterns(total_, mask, 1);
        }
    }

    // Counts over the whole string with the player's piece at (row, column);
    // a cell above the board changes nothing.
    PatternCounts withPiece(int row, int column, int player) const {
        PatternCounts counts = total_;
        if (row > boardRows) return counts;
        const RunLayout& layout = runLayout();
        const CellPlaces& places = layout.cells[row][column];
        for (int place = 0; place < places.count; ++place) {
            const auto run = static_cast<std::size_t>(places.run[static_cast<std::size_t>(place)]);
            const Run& r = layout.runs[run];
            std::array<char, boardColumns> cells{};
            std::copy_n(lines_.text.data() + r.start, r.length, cells.data());
            cells[static_cast<std::size_t>(places.index[static_cast<std::size_t>(place)] - r.start)] =
                pieceDigit(player);
            addPatterns(counts, runMask_[run], -1);
            addPatterns(counts, index_.runPatterns(cells.data(), r.length), 1);
        }
        return counts;
    }

private:
    const PatternIndex& index_;
    const LinesString& lines_;
    std::array<PatternMask, 25> runMask_{};
    PatternCounts total_{};
};

// Scores every column into `scores`, calling step(columnFull) after each
// evaluation step; a step that returns false stops the scoring.
template <typename Step>
bool scoreColumns(const PatternTables& tables, const Board& board, int level, ColumnScores& scores, Step&& step) {
    const PatternIndex index(tables);
    const LinesCounts counts(index, board.lines);
    scores.fill(0.0f);
    // From level 2 on (depth 1 and more) a column also loses what the cells
    // above its landing cell would give, so a four there can cancel a win
    // below; and its own patterns and the opponent's score alike, so a block
    // can score as high as a win. Both kept on purpose (docs/quirks.md).
    for (int depth = 0; depth <= level; ++depth) {
        for (int column = 1; column <= boardColumns; ++column) {
            float& score = scores[column];
            const int height = board.columnHeight[column];
            for (int player = 1; player <= 2; ++player) {
                const bool full = board.full(column);
                if (full) {
                    score = fullColumnScore;
                } else {
                    const PatternCounts found = counts.withPiece(height + depth + 1, column, player);
                    for (int pattern = 1; pattern <= patternsPerPlayer - 4 * depth; ++pattern) {
                        const float weight = tables.patternWeight[pattern];
                        const float penalty = static_cast<float>(2 * depth) * weight;
                        const int k = found[static_cast<std::size_t>((player - 1) * patternsPerPlayer + pattern - 1)];
                        for (int occurrence = 0; occurrence < k; ++occurrence) score = (score + weight) - penalty;
                    }
                }
                if (!step(full)) return false;
            }
        }
    }
    return true;
}

std::string_view computerRemark(int number) {
    TableReader reader(Table::remarks);
    std::string_view remark;
    for (int read = 0; read < number; ++read) remark = reader.nextText();
    return remark;
}

// Outside the demonstration, about every second move shows a remark: a coin
// toss, kept on purpose (docs/quirks.md).
void remarkStep(ThinkingHost& host) {
    host.seedRandom(host.clockSeconds());
    if (host.randomFraction() <= 0.5) return;
    host.seedRandom(host.clockSeconds());
    const int number = randomPick(host.randomFraction(), 10) + 1;
    const std::string_view remark = computerRemark(number);
    host.printOnMessageLine(static_cast<int>(nearestInteger(21 - static_cast<double>(remark.size()) / 2)), remark);
}

// Moves during the first two seconds of every four of the clock, and stands
// still for the other two: kept on purpose (docs/quirks.md).
// The clock is read twice, each reading a single as the platform's TIMER is.
void marqueeStep(std::string& marquee, ThinkingHost& host) {
    const double nearest = nearestInteger(singleProduct(host.clockSeconds(), 0.25));
    if (nearest != std::floor(singleProduct(host.clockSeconds(), 0.25))) return;
    host.printOnMessageLine(3, std::string_view(marquee).substr(0, 36));
    if (!marquee.empty()) std::rotate(marquee.begin(), marquee.begin() + 1, marquee.end());
}

}  // namespace

PatternTables loadTables() {
    PatternTables tables;
    TableReader reader(Table::patterns);
    for (int player = 1; player <= 2; ++player)
        for (int pattern = 1; pattern <= patternsPerPlayer; ++pattern)
            tables.patternTable[player][pattern] = reader.nextText();
    for (int pattern = 1; pattern <= patternsPerPlayer; ++pattern)
        tables.patternWeight[pattern] = static_cast<float>(reader.nextNumber());
    return tables;
}

int countPattern(std::string_view text, std::string_view pattern) {
    requireFourCells(pattern);
    int count = 0;
    for (std::size_t found = text.find(pattern); found != std::string_view::npos; found = text.find(pattern)) {
        ++count;
        text.remove_prefix(found + patternLength);
    }
    return count;
}

ColumnScores plainColumnScores(const PatternTables& tables, const Board& board, int level) {
    ColumnScores scores{};
    for (int depth = 0; depth <= level; ++depth) {
        for (int column = 1; column <= boardColumns; ++column) {
            float& score = scores[column];
            for (int player = 1; player <= 2; ++player) {
                if (board.full(column)) {
                    score = fullColumnScore;
                    continue;
                }
                LinesString trial = board.lines;
                const int row = board.columnHeight[column] + depth + 1;
                if (row <= boardRows) placePiece(trial, row, column, player);
                for (int pattern = 1; pattern <= patternsPerPlayer - 4 * depth; ++pattern) {
                    const float weight = tables.patternWeight[pattern];
                    const int k = countPattern(trial.view(), tables.patternTable[player][pattern]);
                    for (int occurrence = 0; occurrence < k; ++occurrence)
                        score = (score + weight) - static_cast<float>(2 * depth) * weight;
                }
            }
        }
    }
    return scores;
}

ColumnScores columnScores(const PatternTables& tables, const Board& board, int level) {
    ColumnScores scores{};
    scoreColumns(tables, board, level, scores, [](bool) { return true; });
    return scores;
}

CandidateColumns bestColumns(const ColumnScores& scores) {
    float bestScore = startingBestScore;
    for (int column = 1; column <= boardColumns; ++column) bestScore = std::max(bestScore, scores[column]);
    CandidateColumns candidates;
    for (int column = 1; column <= boardColumns; ++column)
        if (scores[column] == bestScore) candidates.column[++candidates.count] = column;
    return candidates;
}

std::optional<int> chooseComputerColumn(const PatternTables& tables, const Board& board, const ThinkingState& state,
                                        ThinkingHost& host) {
    if (state.demoMode == 0) remarkStep(host);
    ColumnScores scores{};
    const bool finished = scoreColumns(tables, board, state.level, scores, [&](bool columnFull) {
        host.evaluationStep();
        if (!columnFull && state.demoMode == 1 && state.demoMarquee != nullptr) marqueeStep(*state.demoMarquee, host);
        // Any other key is read and dropped: kept on purpose (docs/quirks.md).
        return host.pollKey() != escKey;
    });
    if (!finished) return std::nullopt;
    const CandidateColumns candidates = bestColumns(scores);
    host.seedRandom(host.clockSeconds());
    const int k = randomPick(host.randomFraction(), candidates.count) + 1;
    return candidates.column[k];
}

}  // namespace quatro
