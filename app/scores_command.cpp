#include "app/scores_command.hpp"

#include <optional>
#include <sstream>

#include "engine/board.hpp"
#include "engine/computer_player.hpp"
#include "platform/numbers/number_text.hpp"

namespace quatro {

namespace {

constexpr int badInput = 2;

struct Position {
    LinesString lines = emptyLinesString();
    ColumnHeights heights{};
};

// The position after the moves, or the problem with them.
std::optional<Position> playMoves(const std::string& moves, std::string& problem) {
    Position position;
    bool won = false;
    for (std::size_t index = 0; index < moves.size(); ++index) {
        const std::string move = "move " + std::to_string(index + 1) + ": ";
        const char digit = moves[index];
        if (digit < '1' || digit > '7') {
            problem = move + "'" + std::string(1, digit) + "' is not a column digit 1-7";
            return std::nullopt;
        }
        if (won) {
            problem = move + "the game was already won";
            return std::nullopt;
        }
        const int column = digit - '0';
        int& height = position.heights[static_cast<std::size_t>(column)];
        if (height == boardRows) {
            problem = move + "column " + std::string(1, digit) + " is full";
            return std::nullopt;
        }
        placePiece(position.lines, ++height, column, index % 2 == 0 ? 1 : 2);
        won = fourInLine(position.lines);
    }
    if (won) problem = "the position is already won";
    else if (moves.size() == static_cast<std::size_t>(boardRows * boardColumns)) problem = "the board is full";
    else return position;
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
    const std::optional<Position> position =
        level ? playMoves(args.size() > 2 ? args[2] : std::string(), problem) : std::nullopt;
    if (!position) {
        err << "quatro scores: " << problem << '\n';
        return badInput;
    }
    const ColumnScores scores = columnScores(loadTables(), position->lines, position->heights, *level);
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
