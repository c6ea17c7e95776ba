#pragma once
// A push button: a normal, a pressed and a disabled picture, and an optional title label drawn
// centred over the picture. The pressed picture shows while a claimed touch is inside the
// button; the disabled one while the button is disabled or not bright. A missing pressed or
// disabled picture falls back to the normal one. The content size follows the normal picture
// unless ignoreContentAdaptWithSize(false) fixes it (the pictures then stretch to the box).
// Touch is on by default; a click is a touch that begins and ends inside the button.
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace pe {

class Button : public Widget {
public:
    /// A button without pictures (content size 0 x 0 until one is loaded).
    static Button* create();
    /// Missing pictures are logged (one line each) and the button is still created.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::Local);
    bool init() override;

    /// Loads the three pictures; an empty name falls back to the normal picture.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    const WidgetPicture& getNormalPicture() const { return normal_; }
    /// The picture drawn in the current state (normal, pressed or disabled, with fallbacks).
    const WidgetPicture& getShownPicture() const;

    // --- title -------------------------------------------------------------------------------
    /// The title is created on first use with the current font settings.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    /// Asset path of a TrueType font (default "fonts/LEMON-REGULAR.TTF").
    void setTitleFontName(const std::string& fontPath);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return titleColor_; }
    /// An outline of `width` design units around the title's glyphs (0 removes it).
    void setTitleOutline(const Color4B& color, int width);
    /// The title label (null until a title was set). It is drawn by the button, not a child.
    Label* getTitleLabel() const { return title_.get(); }

    void draw(Renderer& renderer, const RenderState& state) override;

protected:
    Button() = default;
    Size getAutoSize() const override { return normal_.getSize(); }
    void onSizeChanged() override;

private:
    Label* ensureTitle();

    WidgetPicture normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    std::string titleFont_ = "fonts/LEMON-REGULAR.TTF";
    float titleFontSize_ = 24.f;
    Color3B titleColor_;
};

}  // namespace pe
