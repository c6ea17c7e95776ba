#pragma once
// Small boards written in the test itself, for the blocker and hint tests. The plain pieces
// follow a diagonal pattern (colour 1 + (row + column) mod 5) that has no run, no square and no
// move, so a test only places the pieces and layers its case needs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/board/BoardTestSupport.h"

namespace smallboard {

inline int baseColour(int row, int column) { return 1101 + (row + column) % 5; }

struct Layers {
    int r1 = 0;
    int r2 = 0;
};

/// The width and height of a board unless a test sets its own.
constexpr int kSide = 7;
/// The cell at (row, column) of a board kSide cells wide.
constexpr int cellAt(int row, int column) { return row * kSide + column; }

struct BoardLayout {
    int width = kSide;
    int height = kSide;
    std::map<int, int> pieces;     // cell -> piece code in place of the pattern
    std::map<int, Layers> layers;  // cell -> "r1", "r2"
    std::vector<LevelGoal> goals;
    int moves = 20;
};

/// A 3 x 3 board with no move: five plain pieces of five colours on the corners and the centre,
/// fixed blocks (1161) between them.
inline BoardLayout piecesAmongBlocks() {
    constexpr int kBlock = 1161;
    BoardLayout layout;
    layout.width = 3;
    layout.height = 3;
    layout.pieces = {{0, 1101}, {1, kBlock}, {2, 1102}, {3, kBlock}, {4, 1103},
                     {5, kBlock}, {6, 1104}, {7, kBlock}, {8, 1105}};
    return layout;
}

/// A level record of the board, at the top-left of the grid.
inline pe::RefPtr<Level> makeLevel(const BoardLayout& layout) {
    pe::RefPtr<Level> level = gametest::blankLevel(1, layout.width, layout.height, layout.moves);
    for (const LevelGoal& goal : layout.goals) level->goals[static_cast<std::size_t>(level->goalCount++)] = goal;
    for (int row = 0; row < layout.height; ++row) {
        for (int column = 0; column < layout.width; ++column) {
            const int cell = row * layout.width + column;
            LevelCell& record = gametest::gridCell(*level, layout.width, cell);
            const auto piece = layout.pieces.find(cell);
            record.boxID = piece != layout.pieces.end() ? piece->second : baseColour(row, column);
            if (const auto layer = layout.layers.find(cell); layer != layout.layers.end()) {
                record.r1 = layer->second.r1;
                record.r2 = layer->second.r2;
            }
        }
    }
    return level;
}

/// What is left to collect of the first goal of `kind` (-1000 when there is none).
inline int goalLeft(const GameScene* game, int kind) {
    for (const TargetNode* goal : game->goalNodes)
        if (goal->kind == kind) return goal->count;
    return -1000;
}

/// Codes of the coins of `list` standing on `cell`, in list order.
inline std::vector<int> codesOn(const pe::RefVector<GameCoin>& list, int cell) {
    std::vector<int> codes;
    for (const GameCoin* coin : list)
        if (coin->getIndex() == cell) codes.push_back(coin->getType());
    return codes;
}

/// Puts a fresh resting piece of `code` on `cell`, as the refill would.
inline void redress(GameScene* game, int cell, int code) {
    GameCoin* piece = game->getCoinById(cell);
    piece->stopAllActions();
    game->setNewCoin(piece, code);
    piece->setState(0);
    piece->setVisible(true);
    piece->setPosition(game->getCoinPos(cell));
}

inline bool cleared(const GameScene* game, int cell) {
    const GameCoin* piece = game->getCoinById(cell);
    return piece->getState() == 1 && !piece->isVisible();
}

class SmallBoardTest : public boardtest::EngineTest {
protected:
    /// The running game scene of `layout`. Without `frameLoop` the frame procedure is switched off
    /// after the first frame, so that only the routines a test calls change the board; actions
    /// (flights, shakes) and timers still run.
    GameScene* open(const BoardLayout& layout, bool frameLoop = false) {
        LevelManager::getInstance()->currentLevel = makeLevel(layout);
        GameScene* game = runGameScene();
        if (!game) return nullptr;
        frames(1);
        if (!frameLoop) game->unscheduleUpdate();
        for (const auto& [cell, code] : layout.pieces)
            EXPECT_EQ(game->getCoinById(cell)->getType(), code) << "the board redrew cell " << cell;
        return game;
    }

    /// Long enough for every goal flight under way to land.
    static void landFlights() { seconds(1.5); }
};

}  // namespace smallboard
