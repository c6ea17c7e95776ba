/*
 * Runs the clock of a scene change and paints it. Entering the transition also enters the incoming
 * scene, update adds to the elapsed time, and both the progress and the finished test are derived
 * from that time. The fade's visit picks the scene to draw from the progress and lays a colour
 * rectangle over it whose opacity peaks at the midpoint.
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/FrameTime.h"
#include "engine/scene/Renderer.h"

namespace pe {

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!Scene::init()) return false;
    if (!inScene) {
        logAt(LogLevel::Warning, "transition: no incoming scene");
        return false;
    }
    // A negative or NaN duration becomes 0; getProgress then returns 1 without dividing, so only
    // the incoming scene is drawn.
    duration_ = duration > 0.f ? duration : 0.f;
    inScene_ = inScene;
    return true;
}

bool TransitionScene::isFinished() const { return timeReached(elapsed_, duration_); }

float TransitionScene::getProgress() const {
    return duration_ > 0.f ? std::clamp(elapsed_ / duration_, 0.f, 1.f) : 1.f;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // A scene that is already running is skipped, so that it is not entered twice.
    if (inScene_ && !inScene_->isRunning()) inScene_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    unscheduleUpdate();
    Scene::onExit();
}

void TransitionScene::update(float dt) { elapsed_ += dt; }

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
    auto* transition = new TransitionFade();
    if (!transition->init(duration, scene, color)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionFade::init(float duration, Scene* scene, Color3B color) {
    if (!initWithDuration(duration, scene)) return false;
    color_ = color;
    return true;
}

void TransitionFade::onEnter() { TransitionScene::onEnter(); }

void TransitionFade::onExit() {
    outStill_.reset();
    TransitionScene::onExit();
}

void TransitionFade::visit(Renderer& renderer, const RenderState& parentState) {
    // First half: the outgoing scene fades to the colour; second half: the incoming one
    // appears out of it.
    const float progress = getProgress();
    const bool firstHalf = progress < 0.5f;
    if (firstHalf && outScene_) {
        if (!outStillTaken_) {
            // Set even if record returns null: recording is tried once, and later frames then draw
            // the live scene.
            outStillTaken_ = true;
            Scene* out = outScene_.get();
            outStill_ = renderer.record([out, &parentState](Renderer& recorder) { out->visit(recorder, parentState); });
        }
        if (outStill_) outStill_->drawInto(renderer);
        else outScene_->visit(renderer, parentState);
    } else if (!firstHalf) {
        outStill_.reset();  // its pictures are not needed any more
        if (inScene_) inScene_->visit(renderer, parentState);
    }
    // Opacity rises to 1 at the midpoint and falls again: progress 0.25 and 0.75 both give 0.5.
    // Adding 0.5 below rounds to the nearest byte, so 0.5 becomes 128.
    const float cover = firstHalf ? progress * 2.f : (1.f - progress) * 2.f;
    const Size win = Director::getInstance().getWinSize();
    renderer.fillRect(Rect(0.f, 0.f, win.width, win.height), parentState.nodeToWorld,
                      Color4B(color_, static_cast<std::uint8_t>(std::clamp(cover, 0.f, 1.f) * 255.f + 0.5f)));
}

}  // namespace pe
