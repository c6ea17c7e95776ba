#pragma once
// A named rectangle of a texture (sprite-sheet frame), and the cache of frames by name.
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

namespace pe {

class SpriteFrame : public Ref {
public:
    /// `rect` in texture pixels, origin at the picture's top-left.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false);
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    /// Size in design units.
    Size getOriginalSize() const { return rect_.size; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    /// Loads every frame of a sprite sheet (our JSON format, see assets/README.md). Returns
    /// false (logged with the file and the place of the error) when the sheet or its picture
    /// cannot be read.
    bool addSpriteFramesWithFile(const std::string& sheetPath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame named `name`, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSheetLoaded(const std::string& sheetPath) const;
    void removeAll();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, bool> sheets_;
};

}  // namespace pe
