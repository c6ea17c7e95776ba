#pragma once
// One picture of a widget (an ImageView's image, a Button's normal, pressed or disabled
// state): a texture and the rectangle of it to show, loaded from an asset file or a frame of the
// SpriteFrameCache. Shared by the widgets that draw pictures; not a node.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace pe {

class Renderer;

class WidgetPicture {
public:
    /// Loads `name`: for Local an asset path (when no such file exists but a sprite frame has
    /// that name, the frame is used); for Plist a sprite-frame name. An empty name clears the
    /// picture. A picture that cannot be found logs one line naming it and leaves the picture
    /// empty; returns whether a picture is shown.
    bool load(const std::string& name, TextureResType type);
    void clear();

    bool empty() const { return !texture_; }
    const std::string& getName() const { return name_; }
    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    /// Size in design units (0 x 0 when empty).
    Size getSize() const { return texture_ ? rect_.size : Size(); }

    /// Draws the picture stretched over the local box (0, 0, box), tinted by the state.
    void draw(Renderer& renderer, const RenderState& state, const Size& box) const;

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    std::string name_;
};

}  // namespace pe
