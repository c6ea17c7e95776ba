#pragma once
// Refill codes that keep the board from ever coming to rest. A column whose refill code is a
// plain piece stacks that one colour: once a run is cleared in a stack of three cells, the
// refill makes the same run again, and again. A column whose refill code is a special piece
// never runs dry of them: the end-of-level bonus fires every special piece on the board, and
// the refill brings a new one each time, so the level is won but never ends. Such a level is
// refused when it loads and reported by the level lint.
#include <string>
#include <vector>

#include "game/level/Level.h"

class EndlessRefill {
public:
    /// One line per column whose refill code never lets the board rest, naming the
    /// "topHoleBox"."topHole" entry and why; empty when there is none.
    static std::vector<std::string> findProblems(const Level& level);
};
