#pragma once
// A node that shows a texture, a rectangle of one, or a sprite frame. Content size = the
// rectangle's size in design units (one texture pixel = one unit); anchor (0.5, 0.5). Flipping
// is a negative scale, or setFlippedX/Y (which mirror the picture inside the same box).
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace pe {

class Sprite : public Node {
public:
    /// An empty sprite (no texture, draws nothing, content size 0 x 0).
    static Sprite* create();
    /// From an asset picture; null (the cache logs the path once) when it cannot be loaded.
    static Sprite* create(const std::string& path);
    /// Shows the whole of `texture`; null when `texture` is null.
    static Sprite* createWithTexture(Texture* texture);
    /// Shows `rect` (texture pixels from the top-left) of `texture`.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// From a frame of the SpriteFrameCache; null (logged) when no frame has that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& path);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    /// Changes the picture to the whole of the asset `path`; the content size follows it.
    /// Returns false (and keeps the old picture) when the file cannot be loaded.
    bool setTexture(const std::string& path);
    /// Shows the whole of `texture` (null: shows nothing, content size 0 x 0).
    void setTexture(Texture* texture);
    /// Shows `rect` of the current texture; the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    void setSpriteFrame(SpriteFrame* frame);
    /// Shows the cached frame `frameName`; false (logged, picture unchanged) when there is none.
    bool setSpriteFrame(const std::string& frameName);
    Texture* getTexture() const { return texture_.get(); }
    /// The rectangle shown, in texture pixels from the picture's top-left.
    const Rect& getTextureRect() const { return rect_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    /// Draws the rectangle over the content box, tinted by the displayed colour and opacity.
    void draw(Renderer& renderer, const RenderState& state) override;

protected:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace pe
