#pragma once
// A node that shows a texture, a rectangle of one, or a sprite frame. Content size = the
// picture's size; anchor (0.5, 0.5). Flipping is a negative scale.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace pe {

class Sprite : public Node {
public:
    /// An empty sprite (no texture, draws nothing).
    static Sprite* create();
    /// From an asset picture; null (logged once per path) when it cannot be loaded.
    static Sprite* create(const std::string& path);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// From a frame of the SpriteFrameCache; null when no frame has that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& path);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    /// Changes the picture; the content size follows the new picture. Returns false (and keeps
    /// the old picture) when the file cannot be loaded.
    bool setTexture(const std::string& path);
    void setTexture(Texture* texture);
    void setTextureRect(const Rect& rect);
    void setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& frameName);
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getTextureRect() const { return rect_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const RenderState& state) override;

protected:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace pe
