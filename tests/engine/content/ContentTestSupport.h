#pragma once
// Shared set-up of the content tests: the asset root on tests/fixtures, empty caches, a fresh
// director with a running scene, pictures made in memory under the asset paths the fixtures
// name, and frames at the fixed step.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/FileUtils.h"
#include "engine/content/LayoutLoader.h"
#include "engine/content/skeleton/SkeletonData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineTestSupport.h"

namespace pe::test {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES);
        for (const char* path : {"ui/bg.png", "ui/bar.png", "ui/btn.png", "ui/btn_p.png", "ui/star.png"})
            picture(path, 40, 20);
        picture("ui/digits.png", 120, 32);
        picture("anieff/test/skeleton.png", 64, 32);
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_);
    }
    void TearDown() override { reset(); }
    static void reset() {
        resetEngineAndCaches();
        LayoutLoader::purgeCache();
        purgeSkeletonCaches();
    }
    /// Runs frames until `done` holds (at most `limit`); the 1-based frame it held in, or 0.
    template <class Done>
    static int framesUntil(Done done, int limit = 600) {
        for (int frame = 1; frame <= limit; ++frame) {
            Director::getInstance().mainLoop(kDt);
            if (done()) return frame;
        }
        return 0;
    }

    Scene* scene_ = nullptr;
};

}  // namespace pe::test
