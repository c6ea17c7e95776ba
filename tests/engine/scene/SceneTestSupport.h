#pragma once
// Shared pieces of the scene tests: a fresh director per test, hand-driven frames at the fixed
// step, and nodes that record their lifecycle calls and draws into one log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"

namespace pe::test {

constexpr float kDt = 0.016666668f;

using Log = std::vector<std::string>;

/// Logs "<name>:<call>" for every lifecycle call and "<name>:draw" for every draw.
template <class Base>
class Recording : public Base {
public:
    static Recording* create(std::string name, Log* log) {
        auto* node = new Recording();
        node->init();
        node->setName(name);
        node->log_ = log;
        node->autorelease();
        return node;
    }
    void onEnter() override {
        record("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("enterDone");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        Base::onExit();
        record("exit");
    }
    void draw(Renderer& renderer, const RenderState& state) override {
        record("draw");
        Base::draw(renderer, state);
    }
    void record(const std::string& what) {
        if (log_) log_->push_back(this->getName() + ":" + what);
    }

private:
    Log* log_ = nullptr;
};

using RecordingNode = Recording<Node>;
using RecordingScene = Recording<Scene>;

/// Counts instances so tests can see when nodes are destroyed.
class CountedNode : public Node {
public:
    static inline int alive = 0;
    static CountedNode* create() {
        auto* node = new CountedNode();
        node->autorelease();
        return node;
    }
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
};

/// A renderer that only counts and remembers fills.
class FillRecorder : public Renderer {
public:
    struct Fill {
        Rect rect;
        AffineTransform toWorld;
        Color4B color;
    };
    std::vector<Fill> fills;
    void drawTexture(const Texture&, const Rect&, const Size&, const AffineTransform&, Color4B) override {}
    void fillRect(const Rect& rect, const AffineTransform& toWorld, Color4B color) override {
        fills.push_back({rect, toWorld, color});
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

/// A fresh director before and after every test; the pool is drained both times. Recording
/// nodes log into `log`, which outlives the reset in TearDown (exit calls are logged there too).
class SceneTest : public ::testing::Test {
protected:
    Log log;

    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
    }
    static Director& director() { return Director::getInstance(); }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Director::getInstance().mainLoop(kDt);
    }
    /// Runs frames until `done` holds (at most `limit`); returns the 1-based frame it held in, or 0.
    template <class Done>
    static int framesUntil(Done done, int limit = 1000) {
        for (int frame = 1; frame <= limit; ++frame) {
            Director::getInstance().mainLoop(kDt);
            if (done()) return frame;
        }
        return 0;
    }
    /// A running scene (already entered).
    static Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        return scene;
    }
};

}  // namespace pe::test
