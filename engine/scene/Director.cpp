/*
 * Keeps a stack of scenes and runs the frame loop over it, drawing the scene on top. Replace, push
 * and pop requests normally just fill one slot, pending_ with nextScene_, which mainLoop empties
 * at the start of a frame, so a scene is not swapped out under its own call-backs; runWithScene
 * acts at once instead. A TransitionScene holds the top of the stack until it reports that it is
 * finished, then gives that place to its incoming scene.
 */
#include "engine/scene/Director.h"

#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace pe {
namespace {

constexpr Size kDefaultDesignSize{720.f, 1280.f};

void enterScene(Scene* scene) {
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void exitScene(Scene* scene) {
    if (!scene->isRunning()) return;
    scene->onExitTransitionDidStart();
    scene->onExit();
}

}  // namespace

Director& Director::makeInstance() {
    // Once destroyed (static destruction at exit) the director is not made again: the caller
    // gets the destroyed one, as a function-local static always gave.
    static Director instance;
    return instance;
}

// The members are already built when this body runs, so a thread that loads the pointer with
// acquire order sees them complete.
Director::Director() { instance_.store(this, std::memory_order_release); }

Director::~Director() {
    // Scenes first, while the managers their nodes unregister from still exist.
    nextScene_ = nullptr;
    sceneStack_.clear();
    actionManager_.removeAll();
    eventDispatcher_.removeAllEventListeners();
    scheduler_.removeAll();
    view_ = nullptr;
    // Cleared last: code that runs while the scenes are torn down above can still reach the
    // director through the pointer.
    instance_.store(nullptr, std::memory_order_release);
}

void Director::setView(View* view) { view_ = view; }

Size Director::getWinSize() const {
    if (view_) {
        const Size design = view_->getDesignResolutionSize();
        // Both sides must be positive; a view with a 0 x 1280 design size gets the default
        // instead.
        if (design.width > 0.f && design.height > 0.f) return design;
    }
    return kDefaultDesignSize;
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : getWinSize(); }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2::zero(); }

// --- scenes ---------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logAt(LogLevel::Warning, "runWithScene: null scene ignored");
        return;
    }
    if (!sceneStack_.empty()) {
        logAt(LogLevel::Warning, "runWithScene: a scene is already running; replacing it now");
        applyChange(Change::Replace, RefPtr<Scene>(scene));
        return;
    }
    applyChange(Change::Push, RefPtr<Scene>(scene));
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logAt(LogLevel::Warning, "replaceScene: null scene ignored");
        return;
    }
    // With nothing to replace and nothing waiting, the scene starts right away instead of at the
    // next frame.
    if (sceneStack_.empty() && pending_ == Change::None) {
        runWithScene(scene);
        return;
    }
    // The slot holds one request and the last one wins: replaceScene(A) then replaceScene(B)
    // within a frame enters B alone.
    nextScene_ = scene;
    pending_ = Change::Replace;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logAt(LogLevel::Warning, "pushScene: null scene ignored");
        return;
    }
    nextScene_ = scene;
    pending_ = Change::Push;
}

void Director::popScene() {
    // A push or replace still waiting is discarded. The depth of the stack is checked later, when
    // the pop is applied.
    nextScene_ = nullptr;
    pending_ = Change::Pop;
}

Scene* Director::getRunningScene() const { return sceneStack_.empty() ? nullptr : sceneStack_.back().get(); }

bool Director::isSceneChangePending() const {
    // The cast of a null scene gives null, so an empty stack counts as no transition.
    return pending_ != Change::None || dynamic_cast<TransitionScene*>(getRunningScene()) != nullptr;
}

void Director::applyPendingSceneChange() {
    if (auto* transition = dynamic_cast<TransitionScene*>(getRunningScene())) {
        if (!transition->isFinished()) return;  // requests made meanwhile wait for its end
        finishTransition(transition);
    }
    if (pending_ == Change::None) return;
    // The request is taken out of the slot before it is applied: the enter and exit calls may ask
    // for another change, which then stays for the next frame instead of being wiped.
    const Change change = pending_;
    RefPtr<Scene> next = std::move(nextScene_);
    nextScene_ = nullptr;
    pending_ = Change::None;
    applyChange(change, std::move(next));
}

void Director::applyChange(Change change, RefPtr<Scene> next) {
    if (change == Change::Pop) {
        if (sceneStack_.size() <= 1) {
            logAt(LogLevel::Warning, "popScene: no scene below the running one; ignored");
            return;
        }
        const RefPtr<Scene> popped = sceneStack_.back();
        exitScene(popped);
        popped->cleanup();
        sceneStack_.pop_back();
        enterScene(sceneStack_.back());
        return;
    }
    if (!next) return;
    const RefPtr<Scene> outgoing = sceneStack_.empty() ? nullptr : sceneStack_.back();
    // A replace can meet an empty stack (pushScene, then replaceScene before the first frame). It
    // is treated as a push, since back() needs an element.
    const bool push = change == Change::Push || !outgoing;

    if (auto* transition = dynamic_cast<TransitionScene*>(next.get())) {
        // The stack goes from [A] to [T] to [B] for a replace, and from [A] to [A, T] to [A, B]
        // for a push. keepOutScene_ carries that difference to finishTransition, which cleans A up
        // only after a replace.
        transition->outScene_ = outgoing;
        transition->keepOutScene_ = push;
        // Only the first half of the exit; onExit follows in finishTransition, so the outgoing
        // scene keeps running during the transition.
        if (outgoing) outgoing->onExitTransitionDidStart();
        if (push) sceneStack_.push_back(next);
        else sceneStack_.back() = next;
        transition->onEnter();  // enters the incoming scene as well
        return;
    }
    if (outgoing) {
        exitScene(outgoing);
        // A scene that is pushed over is exited but not cleaned up, because a later pop enters it
        // again.
        if (!push) outgoing->cleanup();
    }
    if (push) sceneStack_.push_back(next);
    else sceneStack_.back() = next;
    enterScene(next);
}

void Director::finishTransition(TransitionScene* transition) {
    // Overwriting the top of the stack below may drop the last other reference to the transition.
    const RefPtr<TransitionScene> guard(transition);
    const RefPtr<Scene> incoming = transition->inScene_;
    const RefPtr<Scene> outgoing = transition->outScene_;
    transition->outScene_ = nullptr;
    if (outgoing && outgoing->isRunning()) outgoing->onExit();
    if (outgoing && !transition->keepOutScene_) outgoing->cleanup();
    transition->onExit();
    transition->cleanup();
    sceneStack_.back() = incoming;
    incoming->onEnterTransitionDidFinish();
}

// --- frames ---------------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    if (!animating_) return;
    // Written as a negation so that NaN, which fails every comparison, is caught along with
    // negative times. The frame still runs, with a step of 0.
    if (!(dt >= 0.f) || std::isinf(dt)) {
        logAt(LogLevel::Warning, "mainLoop: frame time %g is not usable; 0 used", static_cast<double>(dt));
        dt = 0.f;
    }
    // Comes before the steps below, so a scene entered here gets its input, updates and drawing in
    // this same frame.
    applyPendingSceneChange();
    deltaTime_ = dt;
    totalTime_ += dt;
    eventDispatcher_.dispatchQueuedInput();
    scheduler_.runQueuedFunctions();
    actionManager_.update(dt);
    scheduler_.runUpdates(dt);
    scheduler_.runTimers(dt);
    if (renderer_) drawScene(*renderer_);
    // Drained after drawing, so objects autoreleased earlier in the frame last until it ends.
    AutoreleasePool::current().drain();
    ++totalFrames_;
}

void Director::drawScene(Renderer& renderer) {
    if (Scene* scene = getRunningScene()) scene->visit(renderer, RenderState{});
}

void Director::reset() {
    // Exit calls first (the transition's scenes too), then cleanup, then forget.
    std::vector<RefPtr<Scene>> scenes;
    // With the stack emptied first, call-backs that run during the teardown find no running scene.
    scenes.swap(sceneStack_);
    if (!scenes.empty()) {
        const RefPtr<Scene> top = scenes.back();
        if (auto* transition = dynamic_cast<TransitionScene*>(top.get())) {
            if (transition->inScene_) exitScene(transition->inScene_);
            if (transition->outScene_) {
                // The outgoing scene had its onExitTransitionDidStart when the transition began,
                // so only onExit is left to call.
                if (transition->outScene_->isRunning()) transition->outScene_->onExit();
                transition->outScene_->cleanup();
            }
            if (transition->inScene_) transition->inScene_->cleanup();
        }
        exitScene(top);
    }
    for (const RefPtr<Scene>& scene : scenes) scene->cleanup();
    scenes.clear();
    nextScene_ = nullptr;
    // Cleared after the exit calls, so a scene change requested by one of them is dropped too.
    pending_ = Change::None;
    eventDispatcher_.removeAllEventListeners();
    actionManager_.removeAll();
    scheduler_.removeAll();
    view_ = nullptr;
    renderer_ = nullptr;
    animationInterval_ = 1.f / 60.f;
    displayStats_ = false;
    animating_ = true;
    totalFrames_ = 0;
    totalTime_ = 0.0;
    deltaTime_ = 0.f;
}

}  // namespace pe
