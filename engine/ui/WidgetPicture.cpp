/*
 * Turns a picture name into a texture and a source rectangle, which drawing then stretches over a
 * box. Loading replaces texture, rectangle and name together, so a failed load leaves nothing of
 * the previous picture to draw.
 */
#include "engine/ui/WidgetPicture.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Renderer.h"

namespace pe {

bool WidgetPicture::load(const std::string& name, TextureResType type) {
    if (name.empty()) {
        clear();
        return false;
    }
    SpriteFrame* frame = nullptr;
    Texture* texture = nullptr;
    // For Local the order matters: a texture already cached under the name wins over a sprite
    // frame of that name and spares the file check.
    if (type == TextureResType::Plist) {
        frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        if (!frame) logAt(LogLevel::Warning, "no sprite frame named %s", name.c_str());
    } else if ((texture = TextureCache::getInstance().getTextureForKey(name))) {
        // loaded before
    } else if (!FileUtils::getInstance().isFileExist(name) &&
               (frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name))) {
        // a frame registered under the picture's path stands in for the file
    } else {
        texture = TextureCache::getInstance().addImage(name);  // logs a missing picture
    }
    // Kept even when the lookup failed, so getName() can be non-empty while empty() is true.
    name_ = name;
    // A frame without a texture ends in the last branch, because texture is still null whenever a
    // frame was found.
    if (frame && frame->getTexture()) {
        texture_ = frame->getTexture();
        rect_ = frame->getRect();
    } else if (texture) {
        texture_ = texture;
        rect_ = Rect(Vec2(), texture->getContentSize());
    } else {
        texture_ = nullptr;
        rect_ = Rect();
    }
    return texture_ != nullptr;
}

void WidgetPicture::clear() {
    texture_ = nullptr;
    rect_ = Rect();
    name_.clear();
}

void WidgetPicture::draw(Renderer& renderer, const RenderState& state, const Size& box) const {
    if (!texture_ || box.width <= 0.f || box.height <= 0.f || rect_.size.width <= 0.f ||
        rect_.size.height <= 0.f || state.opacity == 0)
        return;
    renderer.drawTexture(*texture_, rect_, box, state.nodeToWorld, Color4B(state.color, state.opacity));
}

}  // namespace pe
