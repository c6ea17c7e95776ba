#pragma once
// Scene transitions: a scene that shows the outgoing scene fading to a colour, then the incoming
// scene fading in from it, and then hands over to the incoming scene. Lifecycle: the outgoing
// scene gets onExitTransitionDidStart at the start and onExit at the end; the incoming scene gets
// onEnter at the start and onEnterTransitionDidFinish at the end.
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace pe {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }

protected:
    bool initWithDuration(float duration, Scene* inScene);
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.f;
    friend class Director;
};

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, Color3B color = Color3B::black());
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const RenderState& parentState) override;
    bool init(float duration, Scene* scene, Color3B color);

private:
    Color3B color_;
    float elapsed_ = 0.f;
};

}  // namespace pe
