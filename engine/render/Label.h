#pragma once
// TrueType text (SDL_ttf). Fonts are shared by path and size. The text is laid out (and the
// content size set) at once on every change; the picture of the text is rendered at the next
// draw, only when text, font, size, text colour, outline, wrap box or alignment changed since
// the last one, never per frame. One design unit = one pixel of the text picture.
//
// Content size: without a wrap box, the laid-out text (widest line x lines) plus the outline on
// every side, 0 x 0 for empty text; with a box, its width (and its height when that is > 0).
// A font that cannot be loaded logs one line naming it and the label shows nothing (it keeps
// its text).
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

struct _TTF_Font;  // SDL_ttf's TTF_Font

namespace pe {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    /// An autoreleased label (anchor (0.5, 0.5), white text). `fontPath` is an asset path;
    /// `fontSize` in design units (rounded to whole pixels, at least 1).
    static Label* createWithTTF(const std::string& text, const std::string& fontPath, float fontSize);
    bool initWithTTF(const std::string& text, const std::string& fontPath, float fontSize);

    /// UTF-8 text; "\n" starts a new line. The content size is right on return.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFont(const std::string& fontPath, float fontSize);
    const std::string& getFontPath() const { return fontPath_; }
    float getFontSize() const { return fontSize_; }
    void setFontSize(float fontSize) { setFont(fontPath_, fontSize); }
    /// Text colour, alpha included (the node colour and opacity tint it further when drawn).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    /// An outline of `width` design units around each glyph, drawn under the fill; width 0
    /// (or less) removes it.
    void enableOutline(const Color4B& color, int width);
    void disableOutline() { enableOutline(outlineColor_, 0); }
    int getOutlineWidth() const { return outlineWidth_; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    /// Wrapping box in design units. Width 0: no wrapping, one line per text line. A width > 0
    /// wraps the text at word boundaries (inside words when a word alone is too wide); a height
    /// > 0 fixes the box height (text beyond it is cut), 0 lets it follow the text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    /// Where lines sit in the content box: horizontally per line, vertically as a block.
    void setAlignment(TextHAlignment h, TextVAlignment v = TextVAlignment::Center);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    /// Lines after wrapping.
    std::size_t getLineCount() const { return lines_.size(); }
    /// The picture of the text, rendered now if it is out of date; null for empty text or a
    /// missing font.
    Texture* getTexture() const;
    /// Number of times the text picture has been rendered (tests, benchmarks).
    int getRenderCount() const { return renderCount_; }

    void draw(Renderer& renderer, const RenderState& state) override;

    /// Widths of measured texts, one table per font (defined and used by the implementation).
    struct WidthTable;

private:
    /// Lays the text out (lines and content size) with the current font and box.
    void relayout();
    /// The text as one line `width` pixels wide, no box width.
    void layOutOneLine(int width);
    /// Every other case: a long line, several, or wrapped in a box (out of line).
    [[gnu::noinline]] void relayoutLines();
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

    struct Line {
        std::string text;
        int width = 0;  // pixels, without the outline
    };
    std::vector<Line> lines_;
    /// One line without a break: lines_ holds its width only, its text is text_.
    bool singleLine_ = false;
    const std::string& lineText(std::size_t i) const { return singleLine_ ? text_ : lines_[i].text; }
    int lineSkip_ = 0;
    int fontHeight_ = 0;
    bool fontLoaded_ = false;
    /// The open font of fontPath_ at the pixel size of fontSize_, once found (fonts stay open
    /// for the whole run); null until then and after the font changes.
    _TTF_Font* font_ = nullptr;
    /// The widths measured in font_ (shared by every label of that font); set with font_.
    WidthTable* widths_ = nullptr;

    mutable RefPtr<Texture> texture_;
    mutable bool dirty_ = true;
    mutable int renderCount_ = 0;
};

}  // namespace pe
