#pragma once

#include <random>
#include <string>

#include "engine/board.hpp"

namespace quatro {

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
