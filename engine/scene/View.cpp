/*
 * Keeps the frame size, the design size and the scale factors between them in step, and converts
 * points between window and design space. Both size setters end in updateScale, so the visible
 * area and the transform work from current scales. The two point conversions share one transform,
 * one applying it and the other its inverse.
 */
#include "engine/scene/View.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace pe {

View* View::create(const std::string& title, Size frameSize) {
    auto* view = new View();
    if (!view->init(title, frameSize)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool View::init(const std::string& title, Size frameSize) {
    title_ = title;
    // Has to come before setFrameSize, which falls back to the design size and has updateScale
    // divide by it.
    designSize_ = {720.f, 1280.f};
    setFrameSize(frameSize);
    return true;
}

void View::setFrameSize(Size frameSize) {
    // Negated comparisons, so that NaN is rejected along with zero and negative sizes.
    if (!(frameSize.width > 0.f) || !(frameSize.height > 0.f)) {
        logAt(LogLevel::Warning, "View: frame size %gx%g is not positive; using the design size",
              static_cast<double>(frameSize.width), static_cast<double>(frameSize.height));
        frameSize = designSize_;
    }
    frameSize_ = frameSize;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.f) || !(height > 0.f)) {
        logAt(LogLevel::Warning, "View: design size %gx%g is not positive; ignored", static_cast<double>(width),
              static_cast<double>(height));
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    updateScale();
}

// A 1440x1920 frame over a 720x1280 design gives ratios 2 and 1.5: NoBorder uses 2 on both axes,
// ShowAll uses 1.5, ExactFit keeps the two apart.
void View::updateScale() {
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::NoBorder: scaleX_ = scaleY_ = std::max(scaleX_, scaleY_); break;
        case ResolutionPolicy::ShowAll: scaleX_ = scaleY_ = std::min(scaleX_, scaleY_); break;
        case ResolutionPolicy::ExactFit: break;
    }
}

Size View::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return designSize_;
    return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
}

// In that NoBorder case 720x960 is visible, so the origin is (0, 160).
Vec2 View::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) / 2.f, (designSize_.height - visible.height) / 2.f};
}

AffineTransform View::designToWindowTransform() const {
    // The design rectangle is centred in the frame (cropped with no-border, letterboxed with
    // show-all); window y grows downwards.
    const float offsetX = (frameSize_.width - designSize_.width * scaleX_) / 2.f;
    // Negative when the design is cropped: 1920 - 1280 * 2 halves to -320. Design y 0 then lands
    // at pixel 2240, below the frame, and y 160 at 1920, its bottom edge.
    const float offsetY = (frameSize_.height - designSize_.height * scaleY_) / 2.f;
    return {scaleX_, 0.f, 0.f, -scaleY_, offsetX, frameSize_.height - offsetY};
}

Vec2 View::convertToDesign(Vec2 windowPixel) const { return designToWindowTransform().inverse().apply(windowPixel); }

Vec2 View::convertToWindow(Vec2 designPoint) const { return designToWindowTransform().apply(designPoint); }

}  // namespace pe
