#pragma once
// A fresh engine for the map, dialog and level-end tests: a 720 x 1280 view, the shipped
// assets, the fixture level file (tests/fixtures/screens/README.md), a fresh memory settings store and profile, the recording audio
// engine and host runtime, and a clock the test sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/content/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/level/LevelManager.h"
#include "game/screens/LayoutParts.h"
#include "game/services/GameConfig.h"
#include "game/services/HostBridge.h"
#include "game/services/SoundManager.h"
#include "game/support/GameTestSupport.h"

namespace screentest {

using gametest::kDt;
inline const std::string kFixtureLevels = PEBBLETON_TEST_FIXTURES "/screens/levels.json";
/// The fixture file plays levels 1..3 and every hundredth level; 4..99 cannot be read.
constexpr int kLastPlayableLevel = 3;
constexpr int kFirstMissingLevel = 4;
/// The wall clock the tests start from.
constexpr std::int64_t kStartTime = 1'700'000'000;

inline std::int64_t& clockValue() {
    static std::int64_t value = kStartTime;
    return value;
}
inline std::int64_t testClock() { return clockValue(); }

class ScreenTest : public ::testing::Test, protected gametest::GameHarness {
protected:
    void SetUp() override {
        restartEngine();
        pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
        freshProfile();
        audio = installRecordingAudio();
        host = installRecordingHost();
        SoundManager::readSettings();
        LevelManager::getInstance()->setLevelFileOverride(kFixtureLevels);
        LevelManager::getInstance()->currentLevel = nullptr;
        clockValue() = kStartTime;
        GameConfig::setClock(&testClock);
        std::srand(1);
    }
    void TearDown() override {
        resetEngine();
        LevelManager::getInstance()->setLevelFileOverride("");
        LevelManager::getInstance()->currentLevel = nullptr;
        GameConfig::destroyInstance();
        GameConfig::setClock(nullptr);
        pe::HostRuntime::setInstance(nullptr);
        pe::AudioEngine::setInstance(nullptr);
        pe::SettingsStore::setInstance(nullptr);
        pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
        pe::LayoutLoader::purgeCache();
    }
    static GameConfig& profile() { return *GameConfig::getInstance(); }
    static void advanceClock(std::int64_t s) { clockValue() += s; }

    /// A tap at the centre of `node` (which must be on screen and hit-testable).
    static void tap(const pe::Node* node) {
        ASSERT_NE(node, nullptr);
        tapCentre(node);
    }
    /// The first node named `name` under `root`, as a T.
    template <class T = pe::Node>
    static T* part(pe::Node* root, const std::string& name) {
        return dynamic_cast<T*>(pe::findChildByName(root, name));
    }
    /// A running scene to show dialogs on.
    pe::Scene* runEmptyScene() {
        pe::Scene* scene = pe::Scene::create();
        pe::Director::getInstance().runWithScene(scene);
        return scene;
    }
    /// Host calls of `method` since the last take.
    std::vector<pe::HostCall> hostCallsOf(const std::string& method) const {
        std::vector<pe::HostCall> found;
        for (const pe::HostCall& call : host->calls())
            if (call.method == method) found.push_back(call);
        return found;
    }
    void adsReady(bool interstitial, bool video) {
        host->setAnswer(HostBridge::kAdsController, "hasInterstitial", interstitial);
        host->setAnswer(HostBridge::kAdsController, "hasRewardVideoAds", video);
    }

    pe::NullAudio* audio = nullptr;
    pe::RecordingHostRuntime* host = nullptr;
};

/// Every node of `root`'s subtree that is of type T, depth first.
template <class T>
void collect(pe::Node* root, std::vector<T*>& out) {
    if (!root) return;
    if (auto* typed = dynamic_cast<T*>(root)) out.push_back(typed);
    for (pe::Node* child : root->getChildren()) collect(child, out);
}

}  // namespace screentest
