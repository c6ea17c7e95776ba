#pragma once
// Fixture boards for special pieces: a level built in code from a picture of its board, opened as
// the running game scene with the real assets, a silent recording audio engine and a fixed seed.
// freeze() takes the frame procedure away so that only the routines under test, their actions and
// their timers run: nothing falls, refills or cascades behind the test's back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/board/GameScene.h"
#include "game/support/PicturedBoard.h"

namespace specialstest {

using gametest::kDt;
using gametest::place;

/// A fixture level (see gametest::BoardPicture) whose goal, unless the test sets its own, is 99
/// orange pieces.
struct Board : gametest::BoardPicture {
    Board() { goals = {{1106, 99}}; }
};

/// A 9 x 9 picture without a single run or square: colour (row + 2 x column) mod 5, so that
/// neighbours along a row differ by 2 and down a column by 1. Orange (O) never appears in it.
inline std::vector<std::string> quietRows(int width = 9, int height = 9) {
    static const char* kLetters[] = {"R", "Y", "G", "B", "P"};
    std::vector<std::string> rows;
    for (int r = 0; r < height; ++r) {
        std::string row;
        for (int c = 0; c < width; ++c) {
            if (c) row += ' ';
            row += kLetters[(r + 2 * c) % 5];
        }
        rows.push_back(row);
    }
    return rows;
}

/// A quiet board with the default goal and moves.
inline Board quiet(int width = 9, int height = 9) {
    Board board;
    board.rows = quietRows(width, height);
    return board;
}

class SpecialsTest : public ::testing::Test, protected gametest::PicturedBoard {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    /// Opens `board` as the running game scene (level 27), its start dialog taken away and every
    /// piece dressed exactly as the picture says (construction redraws ready-made runs).
    GameScene* open(const Board& board) { return openPicture(board, 27); }
    /// Only the routines under test run from here on: the frame procedure is switched off.
    void freeze() { game->unscheduleUpdate(); }

    /// Frames until `done()` holds (checked after each frame); the frames run, or -1.
    template <class Done>
    static int runUntil(Done done, int limit = 1200) {
        return framesUntil(done, limit);
    }

    GameCoin* piece(int i) const { return game->getCoinById(i); }
    int cells() const { return game->boardWidth * game->boardHeight; }
    /// Cells whose piece is in `state`, in order.
    std::set<int> cellsInState(int state) const {
        std::set<int> found;
        for (int i = 0; i < cells(); ++i)
            if (piece(i)->getState() == state) found.insert(i);
        return found;
    }
    std::set<int> rowCells(int row) const {
        std::set<int> found;
        for (int c = 0; c < game->boardWidth; ++c) found.insert(cell(row, c));
        return found;
    }
    std::set<int> columnCells(int column) const {
        std::set<int> found;
        for (int r = 0; r < game->boardHeight; ++r) found.insert(cell(r, column));
        return found;
    }
    /// Cells of the rectangle rows [r0, r1] x columns [c0, c1].
    std::set<int> block(int r0, int r1, int c0, int c1) const {
        std::set<int> found;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) found.insert(cell(r, c));
        return found;
    }
    /// Visible effect pieces in flight (state 4) carrying `tag`.
    int flyersTagged(int tag) const {
        int found = 0;
        for (const GameCoin* flyer : game->effCoinList)
            if (flyer->isVisible() && flyer->getState() == 4 && flyer->getTag() == tag) ++found;
        return found;
    }
};

}  // namespace specialstest
