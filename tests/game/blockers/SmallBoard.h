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

struct BoardSpec {
    int width = 7;
    int height = 7;
    std::map<int, int> pieces;     // cell -> piece code in place of the pattern
    std::map<int, Layers> layers;  // cell -> "r1", "r2"
    std::vector<LevelGoal> goals;
    int moves = 20;
};

/// A level record of the board, at the top-left of the grid.
inline pe::RefPtr<Level> makeLevel(const BoardSpec& spec) {
    pe::RefPtr<Level> level = Level::create();
    level->number = 1;
    level->moveCount = spec.moves;
    level->width = spec.width;
    level->height = spec.height;
    level->firstColumn = 1;
    level->firstRow = 1;
    for (const LevelGoal& goal : spec.goals) level->goals[static_cast<std::size_t>(level->goalCount++)] = goal;
    level->topHole.assign(Level::kTopHoleEntries, 0);
    level->cells.assign(Level::kCellCount, LevelCell{});
    for (int row = 0; row < spec.height; ++row) {
        for (int column = 0; column < spec.width; ++column) {
            const int cell = row * spec.width + column;
            LevelCell& record = level->cells[static_cast<std::size_t>(row * Level::kGridSize + column)];
            const auto piece = spec.pieces.find(cell);
            record.boxID = piece != spec.pieces.end() ? piece->second : baseColour(row, column);
            if (const auto layer = spec.layers.find(cell); layer != spec.layers.end()) {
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
    /// The running game scene of `spec`. Without `frameLoop` the frame procedure is switched off
    /// after the first frame, so that only the routines a test calls change the board; actions
    /// (flights, shakes) and timers still run.
    GameScene* open(const BoardSpec& spec, bool frameLoop = false) {
        LevelManager::getInstance()->currentLevel = makeLevel(spec);
        pe::Scene* scene = GameScene::createScene();
        if (!scene) return nullptr;
        pe::Director::getInstance().runWithScene(scene);
        frames(1);
        GameScene* game = gameLayerOf(scene);
        if (game && !frameLoop) game->unscheduleUpdate();
        if (game) {
            for (const auto& [cell, code] : spec.pieces)
                EXPECT_EQ(game->getCoinById(cell)->getType(), code) << "the board redrew cell " << cell;
        }
        return game;
    }

    /// Long enough for every goal flight under way to land.
    static void landFlights() { seconds(1.5); }
};

}  // namespace smallboard
