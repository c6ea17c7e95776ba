#pragma once
// The screen the game is drawn on: its frame size in device pixels and the mapping of the
// design space onto it. With the no-border policy, scale = max(frameW / designW,
// frameH / designH); visible size = frame / scale; visible origin =
// ((designW - visibleW) / 2, (designH - visibleH) / 2).
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace pe {

enum class ResolutionPolicy { NoBorder, ShowAll, ExactFit };

class View : public Ref {
public:
    static View* create(const std::string& title, Size frameSize);

    const std::string& getTitle() const { return title_; }
    void setFrameSize(Size frameSize);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    /// Window pixel (origin top-left, y down) to design point (y up).
    Vec2 convertToDesign(Vec2 windowPixel) const;
    /// Design point to window pixel.
    Vec2 convertToWindow(Vec2 designPoint) const;
    /// Design-space to pixel transform (y flipped) for renderers.
    AffineTransform designToWindowTransform() const;

protected:
    View() = default;
    bool init(const std::string& title, Size frameSize);

private:
    void updateScale();
    std::string title_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    float scaleX_ = 1.f, scaleY_ = 1.f;
};

}  // namespace pe
