// One headless frame of a busy scene graph: 1000 nodes, 200 of them running endless action
// sequences, Director::mainLoop(1/60) with no renderer, measured in steady state.
#include <benchmark/benchmark.h>

#include "engine/app/HeadlessDriver.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace {

constexpr int kGroups = 20;
constexpr int kNodesPerGroup = 49;  // 20 groups + 20 x 49 children = 1000 nodes
constexpr int kAnimatedEvery = 5;   // every fifth child: 20 x 10 = 200 running actions

pe::ActionInterval* wander(int i) {
    const float step = 4.f + float(i % 7);
    return pe::RepeatForever::create(pe::Sequence::create(
        pe::MoveBy::create(0.5f, pe::Vec2(step, 0.f)), pe::ScaleTo::create(0.25f, 1.2f),
        pe::MoveBy::create(0.5f, pe::Vec2(-step, 0.f)), pe::ScaleTo::create(0.25f, 1.f)));
}

pe::Scene* buildScene() {
    pe::Scene* scene = pe::Scene::create();
    for (int g = 0; g < kGroups; ++g) {
        pe::Node* group = pe::Node::create();
        group->setPosition(36.f * float(g), 0.f);
        scene->addChild(group, g % 3);
        for (int n = 0; n < kNodesPerGroup; ++n) {
            pe::Node* node = pe::Node::create();
            node->setContentSize(pe::Size(64.f, 64.f));
            node->setPosition(float(n % 7) * 80.f, float(n / 7) * 80.f);
            group->addChild(node, n % 4);
            if (n % kAnimatedEvery == 0) {
                node->runAction(wander(n));
            }
        }
    }
    return scene;
}

void BM_HeadlessFrame1000Nodes200Actions(benchmark::State& state) {
    pe::Director& director = pe::Director::getInstance();
    director.reset();
    director.setView(pe::View::create("bench", pe::Size(720.f, 1280.f)));
    director.getView()->setDesignResolutionSize(720.f, 1280.f, pe::ResolutionPolicy::NoBorder);
    director.setRenderer(nullptr);
    director.runWithScene(buildScene());
    // Reach steady state: scene entered, the first sequences wrapped around.
    for (int i = 0; i < 120; ++i) director.mainLoop(pe::HeadlessDriver::kFrameDelta);
    for (auto _ : state) {
        director.mainLoop(pe::HeadlessDriver::kFrameDelta);
    }
    state.counters["actions"] = double(director.getActionManager().getNumberOfRunningActions());
    director.reset();
}
BENCHMARK(BM_HeadlessFrame1000Nodes200Actions)->Unit(benchmark::kMicrosecond);

}  // namespace
