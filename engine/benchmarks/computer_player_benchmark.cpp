#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/computer_player.hpp"

namespace quatro {
namespace {

// A host that costs nothing: no key, no remark, no clock.
class IdleHost : public ThinkingHost {
public:
    void printOnMessageLine(int, std::string_view) override {}
    void seedRandom(double) override {}
    double clockSeconds() override { return 0; }
    double randomFraction() override { return 0; }
    std::string pollKey() override { return {}; }
    void evaluationStep() override {}
};

// Mid-game positions without a four, one with a nearly full column.
const std::vector<Board>& positions() {
    static const std::vector<Board> boards = {
        replayMoves("4433225").board,
        replayMoves("44445353616").board,
        replayMoves("3455443322671").board,
        replayMoves("1122334455667711").board,
    };
    return boards;
}

void chooseAtLevel(benchmark::State& state) {
    const PatternTables tables = loadTables();
    ThinkingState thinking;
    thinking.level = static_cast<int>(state.range(0));
    thinking.demoMode = 1;  // no remark draw
    IdleHost host;
    std::size_t next = 0;
    for (auto _ : state) {
        const Board& board = positions()[next];
        next = (next + 1) % positions().size();
        benchmark::DoNotOptimize(chooseComputerColumn(tables, board, thinking, host));
    }
}
BENCHMARK(chooseAtLevel)->DenseRange(0, 2);

// The fast scorer against the plain rule it is tested to equal.
template <ColumnScores (*score)(const PatternTables&, const Board&, int)>
void scoreAtLevel(benchmark::State& state) {
    const PatternTables tables = loadTables();
    const auto level = static_cast<int>(state.range(0));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(score(tables, positions()[next], level));
        next = (next + 1) % positions().size();
    }
}
BENCHMARK(scoreAtLevel<plainColumnScores>)->DenseRange(0, 2);
BENCHMARK(scoreAtLevel<columnScores>)->DenseRange(0, 2);

}  // namespace
}  // namespace quatro
