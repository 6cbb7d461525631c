/*
 * Prints the computer's score for each column of a given position, then the columns tied for best.
 * The words are read by the shared argument reader, the level is checked, the moves are replayed
 * into a board, and only then are the tables loaded and the scores computed. readLevel and
 * boardAfter report failure in the same way, with an empty result and a text in problem, so one
 * test covers both.
 */
#include "app/scores_command.hpp"

#include <optional>
#include <sstream>
#include <string_view>

#include "app/command_line.hpp"
#include "engine/board.hpp"
#include "engine/computer_player.hpp"
#include "platform/numbers/number_text.hpp"

namespace quatro {

namespace {

// The board after the moves, or the problem with them.
std::optional<Board> boardAfter(const std::string& moves, std::string& problem) {
    // The order matters. A replay problem comes first, so past it each character is one legal move
    // and the length counts the pieces. A win is tested before a full board, so a game won by the
    // last piece is reported as won.
    const Replay replay = replayMoves(moves);
    if (!replay.problem.empty())
        problem = replay.problem;
    else if (replay.won)
        problem = "the position is already won";
    else if (moves.size() == static_cast<std::size_t>(boardRows * boardColumns))
        problem = "the board is full";
    else
        return replay.board;
    return std::nullopt;
}

constexpr OptionSpec scoresOptions[] = {helpOption, versionOption, {"level", 0, true}};

constexpr std::string_view scoresHelp =
    "Usage: quatro scores --level L [MOVES]\n"
    "Print the seven column scores that the computer gives the position reached\n"
    "by MOVES (column digits 1-7, player 1 first) at level L, then \"best\" and\n"
    "the tied best columns it chooses among.\n"
    "\n"
    "      --level L    the computer's level: 0, 1 or 2 (shown in the game as 1, 2, 3)\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "Example: quatro scores --level 0 4\n";

std::optional<int> readLevel(const Arguments& arguments, std::string& problem) {
    const std::optional<std::string> level = arguments.value("level");
    if (!level) {
        problem = "missing --level L (L is 0, 1 or 2)";
        return std::nullopt;
    }
    // Compared as text, so "01" or "+1" is refused although its number would fit. It also makes
    // the single digit conversion at the end valid: '2' - '0' is 2.
    if (*level != "0" && *level != "1" && *level != "2") {
        problem = "the level must be 0, 1 or 2, not \"" + *level + "\"";
        return std::nullopt;
    }
    // Extra operands are looked at only once the level is good, so a bad level is reported first.
    if (arguments.operands.size() > 1) {
        problem = "unexpected argument \"" + arguments.operands[1] + "\"";
        return std::nullopt;
    }
    return (*level)[0] - '0';
}

}  // namespace

int runScoresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    constexpr std::string_view command = "quatro scores";
    const Arguments arguments = readArguments(args, scoresOptions);
    if (const std::optional<int> status = answerStandardOptions(arguments, command, scoresHelp, out, err)) {
        return *status;
    }
    std::string problem;
    const std::optional<int> level = readLevel(arguments, problem);
    // Without a level the moves are not replayed, which keeps readLevel's problem from being
    // overwritten. No operand means no moves, the empty board.
    const std::optional<Board> board =
        level ? boardAfter(arguments.operands.empty() ? std::string() : arguments.operands[0], problem) : std::nullopt;
    if (!board) return usageError(command, problem, err);
    const ColumnScores scores = columnScores(loadTables(), *board, *level);
    // Columns and the list of best ones both count from 1. For the empty board at level 0 the text
    // is "6 8 10 14 10 8 6", then "best 4".
    std::ostringstream text;
    for (int column = 1; column <= boardColumns; ++column)
        // Every score is a whole number: written in full, without exponent.
        text << (column > 1 ? " " : "") << wholeNumberText(scores[column]);
    text << "\nbest";
    const CandidateColumns best = bestColumns(scores);
    for (int k = 1; k <= best.count; ++k) text << ' ' << best.column[k];
    out << text.str() << '\n';
    return 0;
}

}  // namespace quatro
