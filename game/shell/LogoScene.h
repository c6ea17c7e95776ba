#pragma once
// The first screen: the logo layout with its looping animation and a play button. The back key
// asks the host to leave the game.
#include "engine/scene/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class LogoScene : public pe::Layer {
public:
    /// A scene named "LogoScene" holding the logo layer (the scene stays empty when the layer
    /// cannot be set up).
    static pe::Scene* createScene();
    bool init() override;

    /// The play button: replaces the logo with the level map.
    void onPlay();

protected:
    LogoScene() = default;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
};
