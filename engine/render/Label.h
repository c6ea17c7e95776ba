#pragma once
// TrueType text. The text is rendered to a texture once per change of text, font, size, colour
// of the outline or alignment, not per frame. A font that cannot be loaded logs one line and the
// label shows nothing (it still keeps its text). Content size = the rendered text's size.
#include <string>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace pe {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontPath, float fontSize);
    bool initWithTTF(const std::string& text, const std::string& fontPath, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFont(const std::string& fontPath, float fontSize);
    const std::string& getFontPath() const { return fontPath_; }
    float getFontSize() const { return fontSize_; }
    /// Text colour (the node colour tints it further).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    /// An outline of `width` design units around each glyph; width 0 removes it.
    void enableOutline(const Color4B& color, int width);
    void disableOutline() { enableOutline(outlineColor_, 0); }
    int getOutlineWidth() const { return outlineWidth_; }
    /// Wrapping box: 0 width = one line per text line, no wrapping.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h, TextVAlignment v = TextVAlignment::Center);
    /// Number of times the text texture has been rebuilt (tests, benchmarks).
    int getRenderCount() const { return renderCount_; }

    void draw(Renderer& renderer, const RenderState& state) override;

private:
    void markDirty() { dirty_ = true; }
    void rebuildIfDirty() const;

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 24.f;
    Color4B textColor_;
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineWidth_ = 0;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Center;
    mutable RefPtr<Texture> texture_;
    mutable bool dirty_ = true;
    mutable int renderCount_ = 0;
};

}  // namespace pe
