#pragma once
// A fresh engine for every board test: a 720 x 1280 view, the real assets, the board fixture
// levels (tests/fixtures/board/levels.json), a fresh settings store and profile, a fixed seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/content/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "game/services/GameConfig.h"
#include "game/shell/ScaledLayer.h"

namespace boardtest {

constexpr float kDt = 0.016666668f;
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

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        restartEngine();
        pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
        pe::SettingsStore::setInstance(nullptr);
        GameConfig::destroyInstance();
        pro::ScaledLayer::resetValues();
        LevelManager::getInstance()->setLevelFileOverride(kFixtureLevels);
        LevelManager::getInstance()->currentLevel = nullptr;
        std::srand(1);
    }
    void TearDown() override {
        reset();
        LevelManager::getInstance()->setLevelFileOverride("");
        LevelManager::getInstance()->currentLevel = nullptr;
        GameConfig::destroyInstance();
    }
    /// A fresh director with a 720 x 1280 view and nothing running.
    static void restartEngine() {
        reset();
        auto& director = pe::Director::getInstance();
        director.setView(pe::View::create("test", pe::Size(720, 1280)));
        director.getView()->setDesignResolutionSize(720, 1280, pe::ResolutionPolicy::NoBorder);
    }
    static void reset() {
        pe::Director::getInstance().reset();
        pe::AutoreleasePool::current().drain();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) pe::Director::getInstance().mainLoop(kDt);
    }
    static void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    /// The game scene of level n, running; null when it cannot be set up.
    GameScene* openLevel(int n) {
        if (!LevelManager::getInstance()->setCurrentLevel(n)) return nullptr;
        pe::Scene* scene = GameScene::createScene();
        if (!scene) return nullptr;
        pe::Director::getInstance().runWithScene(scene);
        return gameLayerOf(scene);
    }
    static GameScene* gameLayerOf(pe::Node* scene) {
        if (!scene) return nullptr;
        for (pe::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
        return nullptr;
    }
    /// Children of `parent` that are of type T.
    template <class T>
    static std::vector<T*> childrenOf(const pe::Node* parent) {
        std::vector<T*> found;
        for (pe::Node* child : parent->getChildren())
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        return found;
    }
};

}  // namespace boardtest
