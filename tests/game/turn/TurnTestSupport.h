#pragma once
// Fixture boards for the turn engine: a level built in code from a picture of its board, opened
// as the running game scene with the real assets, a silent recording audio engine and a fixed
// seed. Moves go through the real touch listener; time goes through the director at the fixed
// step of the headless driver.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "game/support/PicturedBoard.h"

namespace turntest {

using gametest::B;
using gametest::G;
using gametest::Goal;
using gametest::kDt;
using gametest::O;
using gametest::P;
using gametest::R;
using gametest::Y;

/// A fixture level (see gametest::BoardPicture) whose goal, unless the test sets its own, is 99
/// purple pieces.
struct Board : gametest::BoardPicture {
    Board() { goals = {{1105, 99}}; }
};

/// A 9 x 5 board of four filler colours without runs or squares.
inline const std::vector<std::string> kNineByFive = {
    "Y G B P Y G B P Y",
    "B P Y G B P Y G B",
    "Y G B P Y G B P Y",
    "B P Y G B P Y G B",
    "Y G B P Y G B P Y",
};

/// `rows` with the pieces (row, column, token) put in, as a board with `goals`.
inline Board withPieces(std::vector<std::string> rows, const std::vector<std::tuple<int, int, std::string>>& pieces,
                        std::vector<Goal> goals = {{1105, 99}}) {
    for (const auto& [r, c, token] : pieces) gametest::place(rows, r, c, token);
    Board board;
    board.rows = std::move(rows);
    board.goals = std::move(goals);
    return board;
}

class TurnTest : public ::testing::Test, protected gametest::PicturedBoard {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    /// Opens `board` as the running game scene (level 7), its start dialog taken away and every
    /// piece dressed exactly as the picture says (construction redraws ready-made runs).
    GameScene* open(const Board& board) { return openPicture(board, 7); }

    /// Opens shipped level `number` as the running scene, as the map does (its start dialog
    /// up); the game layer, or nullptr when the level or its scene cannot be made.
    GameScene* openLevel(int number) {
        LevelManager::getInstance()->setLevelFileOverride("");
        if (!LevelManager::getInstance()->setCurrentLevel(number)) return nullptr;
        game = runGameScene();
        return game;
    }

    /// Frames until `done()` holds (checked after each frame); the number of frames run, or -1
    /// when it did not hold within `limit`.
    template <class Done>
    static int runUntil(Done done, int limit = 600) {
        return framesUntil(done, limit);
    }

    /// Nothing moves, converges, fires or flies and no cell waits to be filled.
    bool atRest() const {
        return !game->isThereMovingCoin() && !game->isThereEmptyCoin() && game->actCounters.empty() &&
               !game->effectRunning && !game->boardRefilled && !game->isThereFly() && !game->goalFlightActive &&
               game->actQueue.empty();
    }
    /// Runs until the board is at rest (at most `seconds`) and checks the board invariant.
    void settle(double seconds = 20) {
        const int done = runUntil([this] { return atRest() && game->settleTime == 0.f; },
                                  static_cast<int>(seconds * 60));
        ASSERT_NE(done, -1) << "the board did not come to rest";
        expectBoardInvariant();
    }
    /// coinList holds one distinct piece per cell and every piece's index is its cell.
    void expectBoardInvariant() const {
        const int cells = game->boardWidth * game->boardHeight;
        ASSERT_EQ(static_cast<int>(game->coinList.size()), cells);
        std::set<const GameCoin*> distinct(game->coinList.begin(), game->coinList.end());
        EXPECT_EQ(static_cast<int>(distinct.size()), cells);
        for (int i = 0; i < cells; ++i) EXPECT_EQ(game->getCoinById(i)->getIndex(), i) << "cell " << i;
    }

    GameCoin* at(int row, int column) const { return game->getCoinById(cell(row, column)); }
    int code(int row, int column) const { return at(row, column)->getType(); }
    int moves() const { return game->getMoveCNT(); }
    int score() const { return game->getScoreCNT(); }
    /// Children of the game layer of type T.
    template <class T>
    std::vector<T*> childrenOfType() const {
        return childrenOf<T>(game);
    }
};

}  // namespace turntest
