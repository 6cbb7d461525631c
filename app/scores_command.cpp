#include "app/scores_command.hpp"

#include <optional>
#include <sstream>

#include "engine/board.hpp"
#include "engine/computer_player.hpp"
#include "platform/numbers/number_text.hpp"

namespace quatro {

namespace {

constexpr int badInput = 2;

// The board after the moves, or the problem with them.
std::optional<Board> boardAfter(const std::string& moves, std::string& problem) {
    const Replay replay = replayMoves(moves);
    if (!replay.problem.empty()) problem = replay.problem;
    else if (replay.won) problem = "the position is already won";
    else if (moves.size() == static_cast<std::size_t>(boardRows * boardColumns)) problem = "the board is full";
    else return replay.board;
    return std::nullopt;
}

std::optional<int> parseLevel(const std::vector<std::string>& args, std::string& problem) {
    if (args.size() < 2 || args[0] != "--level") {
        problem = "missing --level L (L is 0, 1 or 2)";
        return std::nullopt;
    }
    if (args[1] != "0" && args[1] != "1" && args[1] != "2") {
        problem = "the level must be 0, 1 or 2, not \"" + args[1] + "\"";
        return std::nullopt;
    }
    if (args.size() > 3) {
        problem = "unexpected argument \"" + args[3] + "\"";
        return std::nullopt;
    }
    return args[1][0] - '0';
}

}  // namespace

int runScoresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const std::optional<int> level = parseLevel(args, problem);
    const std::optional<Board> board =
        level ? boardAfter(args.size() > 2 ? args[2] : std::string(), problem) : std::nullopt;
    if (!board) {
        err << "quatro scores: " << problem << '\n';
        return badInput;
    }
    const ColumnScores scores = columnScores(loadTables(), *board, *level);
    std::ostringstream text;
    for (int column = 1; column <= boardColumns; ++column)
        // Every score is a whole number: written in full, without exponent.
        text << (column > 1 ? " " : "") << wholeNumberText(scores[static_cast<std::size_t>(column)]);
    text << "\nbest";
    const CandidateColumns best = bestColumns(scores);
    for (int k = 1; k <= best.count; ++k) text << ' ' << best.column[static_cast<std::size_t>(k)];
    out << text.str() << '\n';
    return 0;
}

}  // namespace quatro
