#pragma once

#include <random>
#include <string>

#include "engine/board.hpp"
#include "engine/computer_player.hpp"

namespace quatro {

// The scoring written the plain way: a fresh copy of the lines string per
// step and every pattern counted over all of it.
inline ColumnScores referenceColumnScores(const PatternTables& tables, const Board& board, int level) {
    ColumnScores scores{};
    for (int depth = 0; depth <= level; ++depth) {
        for (int column = 1; column <= boardColumns; ++column) {
            float& score = scores[static_cast<std::size_t>(column)];
            const int height = board.columnHeight[static_cast<std::size_t>(column)];
            for (int player = 1; player <= 2; ++player) {
                if (height == boardRows) {
                    score = -1E20f;
                    continue;
                }
                LinesString trial = board.lines;
                const int row = height + depth + 1;
                if (row <= boardRows) placePiece(trial, row, column, player);
                for (int pattern = 1; pattern <= 15 - 4 * depth; ++pattern) {
                    const float weight = tables.patternWeight[static_cast<std::size_t>(pattern)];
                    const int k = countPattern(
                        trial.view(),
                        tables.patternTable[static_cast<std::size_t>(player)][static_cast<std::size_t>(pattern)]);
                    for (int occurrence = 0; occurrence < k; ++occurrence)
                        score = (score + weight) - static_cast<float>(2 * depth) * weight;
                }
            }
        }
    }
    return scores;
}

// A game of `count` random legal moves, or fewer when a move wins and
// `stopAtWin` is set.
struct RandomGame {
    std::string moves;  // column digits, player 1 first
    Board board;
    bool won = false;
};

inline RandomGame randomGame(std::mt19937& random, int count, bool stopAtWin) {
    RandomGame game;
    std::uniform_int_distribution<int> columns(1, boardColumns);
    for (int move = 0; move < count && !(stopAtWin && game.won); ++move) {
        int column = columns(random);
        while (game.board.full(column)) column = columns(random);
        game.board.drop(column, move % 2 + 1);
        game.moves += static_cast<char>('0' + column);
        game.won = game.won || fourInLine(game.board.lines);
    }
    return game;
}

}  // namespace quatro
