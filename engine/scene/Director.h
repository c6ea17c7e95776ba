#pragma once
// Owns the scene stack, the scheduler, the action manager, the event dispatcher and the view,
// and runs one frame per mainLoop(dt) in this order:
//   1. queued input is dispatched;
//   2. functions queued from other threads run;
//   3. running actions advance (end call-backs run here);
//   4. per-frame updates run in registration order;
//   5. timers run;
//   6. the running scene (and a transition) is drawn, unless there is no renderer;
//   7. the autorelease pool drains.
// Scene changes requested with replace/push/pop take effect at the start of the next frame;
// when several are requested in one frame the last one wins, and requests made while a
// transition plays wait until it has handed over. A replaced or popped scene gets its exit
// calls and cleanup and is released; a pushed-away one only exits (paused, kept below).
// While a transition is the running scene no listener gets input.
#include <atomic>
#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

namespace pe {

class Renderer;
class Scene;
class TransitionScene;

class Director {
public:
    /// The process-wide director, made on the first call. Asked thousands of times a frame
    /// (every action started or stopped, every update scheduled): after the first call it is
    /// one load.
    static Director& getInstance() {
        if (Director* made = instance_.load(std::memory_order_acquire)) [[likely]]
            return *made;
        return makeInstance();
    }
    /// False once the process-wide director has been destroyed (static destruction at exit):
    /// nodes that die later skip unregistering.
    static bool isInstanceAlive() { return instance_.load(std::memory_order_acquire) != nullptr; }
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void setView(View* view);
    View* getView() const { return view_.get(); }
    /// Where step 6 draws (not owned); null draws nothing (headless).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    /// Makes `scene` the running scene at once (first scene). With a scene already running it
    /// replaces that one at once (logged).
    void runWithScene(Scene* scene);
    /// Replace or push may be given a TransitionScene wrapping the incoming scene.
    /// popScene with no scene below the running one is refused (logged).
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const;
    std::size_t getSceneCount() const { return sceneStack_.size(); }
    /// Whether a transition or a scene change is in progress.
    bool isSceneChangePending() const;

    /// Seconds between frames the desktop driver aims for.
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    /// Stops / restarts the frame loop: while stopped mainLoop does nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    /// Design size (720 x 1280 once set).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return eventDispatcher_; }

    /// One frame (see above).
    void mainLoop(float dt);
    /// Draws the running scene with `renderer` (no state advances).
    void drawScene(Renderer& renderer);
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    /// Virtual time: the sum of every dt passed to mainLoop.
    double getTotalTime() const { return totalTime_; }
    float getDeltaTime() const { return deltaTime_; }

    /// Drops every scene (with their exit calls), listener, action, timer and queued function,
    /// forgets the view and the renderer, restarts animation and zeroes the counters: a fresh
    /// director for the next test or the next run.
    void reset();

private:
    enum class Change { None, Replace, Push, Pop };
    Director();
    static Director& makeInstance();

    // The director while it lives (set when made, cleared when destroyed at exit).
    inline static std::atomic<Director*> instance_{nullptr};
    void applyPendingSceneChange();
    void applyChange(Change change, RefPtr<Scene> next);
    void finishTransition(TransitionScene* transition);

    RefPtr<View> view_;
    Renderer* renderer_ = nullptr;
    std::vector<RefPtr<Scene>> sceneStack_;
    RefPtr<Scene> nextScene_;
    Change pending_ = Change::None;
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher eventDispatcher_;
    float animationInterval_ = 1.f / 60.f;
    bool displayStats_ = false;
    bool animating_ = true;
    std::uint64_t totalFrames_ = 0;
    double totalTime_ = 0.0;
    float deltaTime_ = 0.f;
};

}  // namespace pe
