/*
 * Turns a string into glyph indices once, when its text or properties change, and draws a tile of
 * the character map for each index on every draw. relayout builds the index list, from which both
 * the content size and the drawing positions follow, so it has to run after a change to the text,
 * picture, item size or start character.
 */
#include "engine/ui/TextAtlas.h"

#include <algorithm>

#include "engine/render/TextureCache.h"
#include "engine/scene/Renderer.h"

namespace pe {

TextAtlas* TextAtlas::create() {
    auto* atlas = new TextAtlas();
    if (!atlas->init()) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startChar) {
    TextAtlas* atlas = create();
    if (atlas) atlas->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return atlas;
}

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startChar) {
    text_ = text;
    // The same path does not load again while a picture is held; after a failed load the next call
    // tries again.
    if (charMapFile != charMapFile_ || !charMap_) {
        charMapFile_ = charMapFile;
        charMap_ = charMapFile.empty() ? nullptr : TextureCache::getInstance().addImage(charMapFile);  // logs a miss
    }
    itemWidth_ = std::max(0, itemWidth);
    itemHeight_ = std::max(0, itemHeight);
    // Only the first byte counts, and it is kept unsigned so that bytes above 127 do not turn
    // negative in the subtraction in relayout.
    startChar_ = startChar.empty() ? '0' : static_cast<unsigned char>(startChar[0]);
    relayout();
}

void TextAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// With a 320 x 32 picture, 32 x 32 items and start '0' there are 10 glyphs: "1:2" gives 1, 10 and
// 2, the 10 is dropped, and the width becomes 64.
void TextAtlas::relayout() {
    int glyphCount = 256;  // without a picture, every character from startChar counts
    if (charMap_ && itemWidth_ > 0 && itemHeight_ > 0)
        glyphCount = (charMap_->getPixelsWide() / itemWidth_) * (charMap_->getPixelsHigh() / itemHeight_);
    glyphs_.clear();
    for (const char c : text_) {
        const int glyph = static_cast<unsigned char>(c) - startChar_;
        if (glyph >= 0 && glyph < glyphCount) glyphs_.push_back(glyph);
    }
    updateContentSize();
}

Size TextAtlas::getAutoSize() const {
    return Size(float(glyphs_.size()) * float(itemWidth_), float(itemHeight_));
}

void TextAtlas::draw(Renderer& renderer, const RenderState& state) {
    if (!charMap_ || itemWidth_ <= 0 || itemHeight_ <= 0 || state.opacity == 0) return;
    const int columns = charMap_->getPixelsWide() / itemWidth_;
    // A picture narrower than one item has no columns, and the modulo and division below would
    // divide by zero.
    if (columns <= 0) return;
    const Size item{float(itemWidth_), float(itemHeight_)};
    const Color4B tint(state.color, state.opacity);
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        const int glyph = glyphs_[i];
        // Indices run along a row, then down: with 10 columns of 32 x 32 items, glyph 13 is column
        // 3, row 1, at (96, 32).
        const Rect source(float((glyph % columns) * itemWidth_), float((glyph / columns) * itemHeight_), item.width,
                          item.height);
        // Placed by position in glyphs_, not in the string, so skipped characters leave no gap.
        const AffineTransform place = state.nodeToWorld * AffineTransform::translation(float(i) * item.width, 0.f);
        renderer.drawTexture(*charMap_, source, item, place, tint);
    }
}

}  // namespace pe
