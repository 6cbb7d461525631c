#pragma once

#include <random>
#include <string>

#include "engine/board.hpp"
#include "engine/computer_player.hpp"

namespace quatro {

// The scoring written the plain way: a fresh copy of the lines string per
// step and every pattern counted over all of it.
inline ColumnScores referenceColumnScores(const PatternTables& tables, const LinesString& lines,
                                          const ColumnHeights& heights, int level) {
    ColumnScores scores{};
    for (int depth = 0; depth <= level; ++depth) {
        for (int column = 1; column <= boardColumns; ++column) {
            float& score = scores[static_cast<std::size_t>(column)];
            const int height = heights[static_cast<std::size_t>(column)];
            for (int player = 1; player <= 2; ++player) {
                if (height == boardRows) {
                    score = -1E20f;
                    continue;
                }
                LinesString trial = lines;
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

struct Position {
    LinesString lines = emptyLinesString();
    ColumnHeights heights{};
    std::string moves;  // column digits, player 1 first
    int nextPlayer = 1;
    bool won = false;

    bool full(int column) const { return heights[static_cast<std::size_t>(column)] == boardRows; }
    void play(int column) {
        const int row = ++heights[static_cast<std::size_t>(column)];
        placePiece(lines, row, column, nextPlayer);
        moves += static_cast<char>('0' + column);
        won = won || fourInLine(lines);
        nextPlayer = 3 - nextPlayer;
    }
};

// A position after `count` random legal moves, or fewer when a move wins
// and `stopAtWin` is set.
inline Position randomPosition(std::mt19937& random, int count, bool stopAtWin) {
    Position position;
    std::uniform_int_distribution<int> columns(1, boardColumns);
    for (int move = 0; move < count && !(stopAtWin && position.won); ++move) {
        int column = columns(random);
        while (position.full(column)) column = columns(random);
        position.play(column);
    }
    return position;
}

}  // namespace quatro
