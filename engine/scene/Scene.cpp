/*
 * Sets up a screen's root node to span the Director's window size.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace pe {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // Read only here, so the size must be known before init runs.
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace pe
