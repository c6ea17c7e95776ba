/*
 * Loads one picture and draws it at the widget's content size, which by default is taken from the
 * picture through getAutoSize.
 */
#include "engine/ui/ImageView.h"

namespace pe {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* view = create();
    if (view) view->loadTexture(name, type);
    return view;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    picture_.load(name, type);
    // Has to follow the load, because the automatic size is read from the new picture.
    updateContentSize();
}

void ImageView::draw(Renderer& renderer, const RenderState& state) {
    picture_.draw(renderer, state, getContentSize());
}

}  // namespace pe
