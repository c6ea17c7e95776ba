#pragma once
#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace pe {

/// A full-screen container: content size = design size, anchor (0.5, 0.5), position places its
/// lower-left corner (the anchor still centres scale and rotation).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

/// A layer filled with one colour (alpha is the layer's opacity).
class LayerColor : public Layer {
public:
    /// Design-sized layer of `color`.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override { return initWithColor(Color4B(0, 0, 0, 0)); }
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const RenderState& state) override;
};

}  // namespace pe
