#pragma once
// Shared set-up of the widget tests: a fresh director with a running scene, the asset root on
// the fixtures, pictures made in memory and put in the texture cache under asset paths, and
// touches delivered through the real event dispatcher.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace pe::test {

constexpr float kDt = 0.016666668f;
inline const std::string kFont = std::string(PEBBLETON_TEST_ASSETS) + "/fonts/LEMON-REGULAR.TTF";

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_FIXTURES);
        scene_ = Scene::create();
        Director::getInstance().runWithScene(scene_);
    }
    void TearDown() override { reset(); }
    static void reset() {
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeAll();
    }

    /// A one-colour picture of `width` x `height` cached under `path`.
    static Texture* picture(const std::string& path, int width, int height, Color4B color = {255, 255, 255, 255}) {
        Texture* texture = Texture::createSolid(width, height, color, path);
        TextureCache::getInstance().addTexture(path, texture);
        return texture;
    }
    static void touch(TouchInput::Phase phase, Vec2 at) {
        Director::getInstance().getEventDispatcher().dispatchTouch(TouchInput{phase, 1, at});
    }
    static void tap(Vec2 at) { tap(at, at); }
    static void tap(Vec2 from, Vec2 to) {
        touch(TouchInput::Phase::Began, from);
        touch(TouchInput::Phase::Ended, to);
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Director::getInstance().mainLoop(kDt);
    }

    Scene* scene_ = nullptr;
};

}  // namespace pe::test
