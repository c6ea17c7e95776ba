#pragma once
// Scene transitions: a scene that shows the outgoing scene fading to a colour, then the incoming
// scene fading in from it, and then hands over to the incoming scene. Lifecycle: the outgoing
// scene gets onExitTransitionDidStart at the start and onExit at the end; the incoming scene gets
// onEnter at the start and onEnterTransitionDidFinish at the end.
#include <memory>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"

namespace pe {

/// The Director makes a transition the running scene while it plays (it gets no input), sets
/// its outgoing scene, and hands over to the incoming scene at the start of the first frame
/// after the transition's time has reached its duration.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    /// Seconds played so far (advanced by the per-frame update while running).
    float getElapsed() const { return elapsed_; }
    bool isFinished() const;
    /// Progress 0..1.
    float getProgress() const;

    /// Enters the incoming scene too and starts counting time.
    void onEnter() override;
    /// Leaves only the transition itself: the incoming scene stays on screen.
    void onExit() override;
    void update(float dt) override;

protected:
    bool initWithDuration(float duration, Scene* inScene);
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    bool keepOutScene_ = false;  // pushed: the outgoing scene stays on the stack below
    friend class Director;
};

/// The outgoing scene fades as a still of its first frame in the transition (when the renderer
/// can record one): whatever leaves it meanwhile, a dialog closing over it for instance, the
/// screen only darkens until the colour covers it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, Color3B color = Color3B::black());
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const RenderState& parentState) override;
    using TransitionScene::init;
    bool init(float duration, Scene* scene, Color3B color);

private:
    Color3B color_;
    std::unique_ptr<DrawnPicture> outStill_;
    bool outStillTaken_ = false;
};

}  // namespace pe
