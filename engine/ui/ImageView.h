#pragma once
// A widget that shows one picture. Its content size follows the picture unless
// ignoreContentAdaptWithSize(false) fixes it, in which case the picture stretches to the box.
// Touch is off by default (turn it on to make the image clickable).
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace pe {

class ImageView : public Widget {
public:
    /// An empty image view (draws nothing).
    static ImageView* create();
    /// Shows `name` (asset path or frame name, see loadTexture). A picture that cannot be
    /// found is logged and the image view is still created, empty.
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::Local);
    bool init() override;

    /// Changes the picture: for Local an asset path (a sprite frame registered under that
    /// path stands in when there is no such file), for Plist a sprite-frame name. A missing
    /// picture logs one line and leaves the image empty.
    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    const WidgetPicture& getPicture() const { return picture_; }

    void draw(Renderer& renderer, const RenderState& state) override;

protected:
    ImageView() = default;
    Size getAutoSize() const override { return picture_.getSize(); }

private:
    WidgetPicture picture_;
};

}  // namespace pe
