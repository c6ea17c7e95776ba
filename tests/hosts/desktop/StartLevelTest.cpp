// A level opened at start (pebbleton --level N) sits over the level map, so leaving it lands on
// the map; a start level that cannot be opened fails the start.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/HeadlessDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/content/SettingsStore.h"
#include "engine/host/HostRuntime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "game/screens/LevelMapScene.h"
#include "game/services/GameConfig.h"
#include "game/shell/AppDelegate.h"
#include "hosts/common/ScriptedHost.h"

namespace pebbleton {
namespace {

// The limit given to runUntil, whose result is asserted, so a state that is not reached fails the
// test instead of hanging it.
constexpr double kSettleSeconds = 30.0;

// Launches the real application headlessly at a given level and looks at the scenes the Director
// holds.
class StartLevelTest : public testing::Test {
protected:
    void SetUp() override {
        pe::Director::getInstance().reset();
        pe::SettingsStore::setInstance(nullptr);
        GameConfig::destroyInstance();
        pe::AudioEngine::setInstance(std::make_unique<pe::NullAudio>());
        ScriptedHost::install();
        LevelManager::getInstance()->currentLevel = nullptr;
    }
    void TearDown() override {
        // Scenes go before the driver, pooled objects before the application; the services they
        // use are removed last.
        pe::Director::getInstance().reset();
        driver.reset();
        pe::AutoreleasePool::current().drain();
        app.reset();
        LevelManager::getInstance()->currentLevel = nullptr;
        // The override sits in the LevelManager singleton and would otherwise reach the next test.
        LevelManager::getInstance()->setLevelFileOverride("");
        GameConfig::destroyInstance();
        pe::HostRuntime::setInstance(nullptr);
        pe::AudioEngine::setInstance(nullptr);
        pe::SettingsStore::setInstance(nullptr);
    }

    // Driver and application are members because the game keeps running after this returns; the
    // result is false when the launch fails.
    bool launch(int level) {
        driver = std::make_unique<pe::HeadlessDriver>();
        app = std::make_unique<AppDelegate>(level);
        return driver->launch(*app);
    }
    /// The scene on screen, the incoming one while a transition plays.
    static pe::Scene* shown() {
        pe::Scene* running = pe::Director::getInstance().getRunningScene();
        if (auto* transition = dynamic_cast<pe::TransitionScene*>(running)) return transition->getInScene();
        return running;
    }
    // The level's layer among the direct children of the scene on screen, or null, which is also
    // how a test sees that the level has been left.
    static GameScene* game() {
        pe::Scene* scene = shown();
        if (!scene) return nullptr;
        for (pe::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
        return nullptr;
    }
    static bool mapShown() {
        pe::Scene* scene = shown();
        // An existing map is not enough, since it also exists below an open level; its parent must
        // be the scene on screen.
        return scene && LevelMapScene::_instance && LevelMapScene::_instance->getParent() == scene;
    }

    std::unique_ptr<pe::HeadlessDriver> driver;
    std::unique_ptr<AppDelegate> app;
};

TEST_F(StartLevelTest, LeavingTheStartLevelLandsOnTheLevelMap) {
    ASSERT_TRUE(launch(2));
    // The layer is looked up anew at each poll, because none may exist at first.
    ASSERT_TRUE(driver->runUntil([] { return game() && game()->isWaitingForPlayer(); }, kSettleSeconds));
    EXPECT_EQ(pe::Director::getInstance().getSceneCount(), 2u) << "the map stays below the level";

    game()->work_home();
    // work_home only begins the change of scene, so the checks wait until none is pending.
    ASSERT_TRUE(driver->runUntil([] { return !pe::Director::getInstance().isSceneChangePending(); }, kSettleSeconds));
    EXPECT_TRUE(mapShown());
    EXPECT_EQ(game(), nullptr);
}

TEST_F(StartLevelTest, AStartLevelThatCannotBeOpenedFailsTheStart) {
    const pe::LogCapture log;
    // Must be set before launch, which is when the start level is opened. The file does not exist,
    // so the level cannot be loaded.
    LevelManager::getInstance()->setLevelFileOverride("data/no-such-levels.json");
    EXPECT_FALSE(launch(150));
    EXPECT_TRUE(log.contains("level 150 cannot be opened"));
}

}  // namespace
}  // namespace pebbleton
