#pragma once
// A text widget: a TrueType label (text, font, size, colour, outline) as a widget. By default
// its content size follows the text. After ignoreContentAdaptWithSize(false), setContentSize
// fixes the box: the text wraps inside its width (and is cut below its height when that is
// > 0). getString returns exactly what setString was given, whatever the font can show (the
// game keeps numbers in label text and reads them back). The text is centred in its box by
// default. Touch is off by default.
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

namespace pe {

class Text : public Widget {
public:
    static constexpr const char* kDefaultFont = "fonts/LEMON-REGULAR.TTF";

    /// An empty text in the default font at size 24.
    static Text* create();
    /// A missing font logs one line naming it; the text still exists (and keeps its string).
    static Text* create(const std::string& text, const std::string& fontPath, float fontSize);
    bool init() override;
    bool init(const std::string& text, const std::string& fontPath, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    /// Asset path of the font.
    void setFontName(const std::string& fontPath);
    const std::string& getFontName() const { return label_->getFontPath(); }
    void setFontSize(float size);
    float getFontSize() const { return label_->getFontSize(); }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return label_->getTextColor(); }
    /// An outline of `width` design units around the glyphs (0 removes it).
    void enableOutline(const Color4B& color, int width);
    void disableEffect();
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }
    /// Lines after wrapping.
    std::size_t getLineCount() const { return label_->getLineCount(); }
    /// The label that draws the text (drawn by the widget, not a child).
    Label* getLabel() const { return label_.get(); }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void draw(Renderer& renderer, const RenderState& state) override;

protected:
    Text() = default;
    Size getAutoSize() const override { return label_->getContentSize(); }
    void onSizeChanged() override { applyBox(); }

private:
    /// Gives the label the fixed box (or none) and updates the content size.
    void applyBox();
    void textChanged() { updateContentSize(); }

    RefPtr<Label> label_;
};

}  // namespace pe
