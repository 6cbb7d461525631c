#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/computer_player.hpp"

namespace quatro {
namespace {

// A host that costs nothing: no key, no remark, no clock.
class IdleHost : public ThinkingHost {
public:
    void locateCursor(int, int) override {}
    void printText(std::string_view, bool) override {}
    void seedRandom(double) override {}
    double clockSeconds() override { return 0; }
    double randomFraction() override { return 0; }
    std::string pollKey() override { return {}; }
    void evaluationStep() override {}
};

struct Board {
    LinesString lines = emptyLinesString();
    ColumnHeights heights{};
};

Board boardAfter(const std::string& moves) {
    Board board;
    int player = 1;
    for (const char move : moves) {
        const int column = move - '0';
        placePiece(board.lines, ++board.heights[static_cast<std::size_t>(column)], column, player);
        player = 3 - player;
    }
    return board;
}

// Mid-game positions without a four, one with a nearly full column.
const std::vector<Board>& positions() {
    static const std::vector<Board> boards = {
        boardAfter("4433225"),
        boardAfter("44445353616"),
        boardAfter("3455443322671"),
        boardAfter("1122334455667711"),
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
        benchmark::DoNotOptimize(chooseComputerColumn(tables, board.lines, board.heights, thinking, host));
    }
}
BENCHMARK(chooseAtLevel)->DenseRange(0, 2);

}  // namespace
}  // namespace quatro
