#pragma once
// Shared set-up of the widget tests: a fresh director with a running scene, the asset root on
// the fixtures, pictures made in memory and put in the texture cache under asset paths, and
// touches delivered through the real event dispatcher.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineTestSupport.h"

namespace pe::test {

inline const std::string kFont = std::string(PEBBLETON_TEST_ASSETS) + "/fonts/LEMON-REGULAR.TTF";

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineAndCaches();
        FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES);
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_);
    }
    void TearDown() override { resetEngineAndCaches(); }

    static void touch(TouchInput::Phase phase, Vec2 at) {
        Director::getInstance().getEventDispatcher().dispatchTouch(TouchInput{phase, 1, at});
    }
    static void tap(Vec2 at) { tap(at, at); }
    static void tap(Vec2 from, Vec2 to) {
        touch(TouchInput::Phase::Began, from);
        touch(TouchInput::Phase::Ended, to);
    }

    Scene* scene_ = nullptr;
};

}  // namespace pe::test
