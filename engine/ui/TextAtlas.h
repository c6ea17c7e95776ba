#pragma once
// A label drawn from a picture of glyphs (digits, usually): the character map holds glyphs of
// itemWidth x itemHeight in one row (further rows continue the sequence), the first glyph being
// startChar. Each character c shows glyph (c - startChar); characters without a glyph are
// skipped (they take no space) but stay in the string. Content size: (number of shown
// characters x itemWidth) by itemHeight. A missing character map logs one line and draws
// nothing; the content size then counts every character from startChar upwards.
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widget.h"

namespace pe {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    /// `startChar`: its first character is the first glyph's ("0" for digits).
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startChar);
    bool init() override;

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Number of characters shown (those with a glyph).
    std::size_t getStringLength() const { return glyphs_.size(); }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    const std::string& getCharMapFile() const { return charMapFile_; }

    void draw(Renderer& renderer, const RenderState& state) override;

protected:
    TextAtlas() = default;
    Size getAutoSize() const override;

private:
    void relayout();

    std::string text_;
    std::string charMapFile_;
    RefPtr<Texture> charMap_;
    int itemWidth_ = 0, itemHeight_ = 0;
    unsigned char startChar_ = '0';
    std::vector<int> glyphs_;  // glyph index of every shown character
};

}  // namespace pe
