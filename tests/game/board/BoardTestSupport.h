#pragma once
// A fresh engine for every board test: a 720 x 1280 view, the real assets, the board fixture
// levels (tests/fixtures/board/levels.json), a fresh settings store and profile, a fixed seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/FileUtils.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "game/services/GameConfig.h"
#include "game/support/GameTestSupport.h"

namespace boardtest {

using gametest::kDt;
inline const std::string kFixtureLevels = PEBBLETON_TEST_FIXTURES "/board/levels.json";

/// Fixture level numbers (elements of levels.json, 1-based).
enum FixtureLevel : int {
    OffsetBoard = 1,
    LayerRules = 2,
    Rectangle = 3,
    RectangleWithHole = 4,
    RowRun = 5,
    ColumnRun = 6,
    SquareRun = 7,
    ChainedRowRun = 8,
    StripeRow = 9,
    OneGoal = 10,
    TwoGoals = 11,
    ThreeGoals = 12,
    FourGoals = 13,
    PieceFeatures = 14,
    SevenBySix = 15,
    EightByEight = 16,
    Broken = 17,
    NineByNine = 18,
};

class EngineTest : public ::testing::Test, protected gametest::GameHarness {
protected:
    void SetUp() override {
        restartEngine();
        pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
        freshProfile();
        LevelManager::getInstance()->setLevelFileOverride(kFixtureLevels);
        LevelManager::getInstance()->currentLevel = nullptr;
        std::srand(1);
    }
    void TearDown() override {
        resetEngine();
        LevelManager::getInstance()->setLevelFileOverride("");
        LevelManager::getInstance()->currentLevel = nullptr;
        GameConfig::destroyInstance();
    }

    /// The game scene of level n, running; null when it cannot be set up.
    static GameScene* openLevel(int n) {
        if (!LevelManager::getInstance()->setCurrentLevel(n)) return nullptr;
        return runGameScene();
    }
};

}  // namespace boardtest
