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
    /// `rect` in texture pixels, origin at the picture's top-left. Null when `texture` is null.
    /// `rotated` is kept for callers that track it; our sheets never store rotated frames and
    /// sprites draw the rectangle as it stands. Returns an autoreleased frame.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false);
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    /// Size in design units.
    Size getOriginalSize() const { return rect_.size; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    /// Loads every frame of a sprite sheet (our JSON format, see assets/README.md) at asset
    /// path `sheetPath`. Returns false, with one log line per problem naming the file and the
    /// place (line and column, or the frame), when the sheet or its picture cannot be read or
    /// a frame is malformed; the well-formed frames of a partly malformed sheet are still
    /// registered. A sheet tried before is not read (nor logged) again: the first result holds
    /// until removeAll().
    bool addSpriteFramesWithFile(const std::string& sheetPath);
    /// Registers `frame` under `name`, replacing any frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame named `name`, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool isSheetLoaded(const std::string& sheetPath) const;
    std::size_t size() const { return frames_.size(); }
    /// Forgets every frame and every loaded sheet.
    void removeAll();

private:
    SpriteFrameCache() = default;
    bool loadSheet(const std::string& sheetPath);
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, bool> sheets_;  // sheet path -> loaded without fault
};

}  // namespace pe
