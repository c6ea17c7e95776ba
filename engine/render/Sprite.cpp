/*
 * Builds sprites from files, textures or sprite frames and draws the chosen rectangle of the
 * texture over the content box. The factories funnel through one helper, and the init variants
 * that take a picture end in initWithTexture with a rectangle. Later changes of picture end in
 * setTextureRect, which keeps the content size in step with the rectangle. Textures and frames
 * looked up by path or name come from the shared caches, and a failed lookup leaves the current
 * picture alone.
 */
#include "engine/render/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Renderer.h"

namespace pe {
namespace {

/// Creates an autoreleased sprite initialised by `initialise`, or null when that fails.
template <class Init>
Sprite* makeSprite(Init&& initialise) {
    // A failed initialiser gives up the creator's reference at once, so the caller never receives
    // a half-built sprite. On success the reference goes to the autorelease mechanism, and a
    // caller that wants to keep the sprite must retain it.
    auto* sprite = new Sprite();
    if (!initialise(*sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& path) {
    return makeSprite([&](Sprite& s) { return s.initWithFile(path); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return makeSprite([&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return makeSprite([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return makeSprite([&](Sprite& s) { return s.initWithSpriteFrameName(name); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Clears texture, rectangle and content size, so init has to run before a picture is assigned,
    // not after.
    setTexture(static_cast<Texture*>(nullptr));
    return true;
}

bool Sprite::initWithFile(const std::string& path) {
    Texture* texture = TextureCache::getInstance().addImage(path);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    // The qualified call runs this class's init even when a subclass overrides it. A null texture
    // is refused first, before anything on the sprite changes.
    if (!texture || !Sprite::init()) return false;
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // A null frame fails here, and a frame without a texture fails in the call.
    return frame && initWithTexture(frame->getTexture(), frame->getRect());
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        logAt(LogLevel::Warning, "sprite frame not found: %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::setTexture(const std::string& path) {
    Texture* texture = TextureCache::getInstance().addImage(path);
    if (!texture) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

// The rectangle is stored as given, with no check against the texture's bounds.
void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame keeps the current picture, whereas a null texture passed to setTexture clears
    // it.
    if (!frame) return;
    texture_ = frame->getTexture();
    setTextureRect(frame->getRect());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        logAt(LogLevel::Warning, "sprite frame not found: %s", frameName.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::draw(Renderer& renderer, const RenderState& state) {
    // The quad takes the content size and the source takes rect_, so changing the content size
    // afterwards stretches the picture: a 32 x 32 rectangle in a 64 x 64 box is drawn at double
    // size.
    const Size& size = getContentSize();
    if (!texture_ || rect_.size.width <= 0.f || rect_.size.height <= 0.f || size.width <= 0.f || size.height <= 0.f ||
        state.opacity == 0)
        return;
    // A mirrored picture is the quad drawn through a reflection inside its own box.
    AffineTransform quadToWorld = state.nodeToWorld;
    if (flippedX_ || flippedY_) {
        // Negating an axis moves the picture to the other side of the origin, and the translation
        // brings it back: with width 40, x = 10 goes to -10 + 40 = 30, and the edges 0 and 40
        // swap.
        const AffineTransform mirror{flippedX_ ? -1.f : 1.f, 0.f, 0.f, flippedY_ ? -1.f : 1.f,
                                     flippedX_ ? size.width : 0.f, flippedY_ ? size.height : 0.f};
        // The mirror is the right-hand factor because it works in the sprite's own coordinates,
        // before the node's transform places the quad in the world.
        quadToWorld = quadToWorld * mirror;
    }
    renderer.drawTexture(*texture_, rect_, size, quadToWorld, Color4B(state.color, state.opacity));
}

}  // namespace pe
