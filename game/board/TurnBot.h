#pragma once
// A move finder for automatic play (the simulator's bot, tests, benchmarks): the first swap, in
// cell order, of two neighbouring pieces that lines up three of a colour, else two neighbouring
// special pieces. It only reads the board.
#include <utility>

class GameScene;

/// The cells (touched, target) of a move, or (-1, -1) when none is found.
std::pair<int, int> findTurnMove(const GameScene& game);
