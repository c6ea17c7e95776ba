/*
 * Sets up the screen-sized container layer and its one-colour variant, which draws a filled
 * rectangle in its own space.
 */
#include "engine/scene/Layer.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Renderer.h"

namespace pe {
namespace {

// Design-sized, anchored in the middle, positioned by the lower-left corner (as scenes are).
void makeScreenSized(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint({0.5f, 0.5f});
    // The size is read once; the node does not follow a later change of the design size.
    node.setContentSize(Director::getInstance().getWinSize());
}

}  // namespace

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    makeScreenSized(*this);
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        // Nothing else holds the layer yet, so a failed one is deleted directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color) {
    if (!Layer::init()) return false;
    setColor(color.rgb());
    // Alpha becomes the node's opacity, so changing that opacity fades the fill.
    setOpacity(color.a);
    return true;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Has to run first: it sets the design size, which would otherwise overwrite the given one.
    if (!initWithColor(color)) return false;
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const RenderState& state) {
    const Size& size = getContentSize();
    // state already combines this layer's colour and opacity with its parents'; a fill that would
    // show nothing is not sent.
    if (state.opacity == 0 || size.width <= 0.f || size.height <= 0.f) return;
    renderer.fillRect(Rect(0.f, 0.f, size.width, size.height), state.nodeToWorld, Color4B(state.color, state.opacity));
}

}  // namespace pe
