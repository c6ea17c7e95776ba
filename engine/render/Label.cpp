#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Renderer.h"

namespace pe {
namespace {

struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

/// Open fonts by asset path and pixel size. The font file's bytes stay in memory for as long
/// as any size of it is open (SDL_ttf reads glyphs from them lazily).
class FontCache {
public:
    static FontCache& instance() {
        static FontCache cache;
        return cache;
    }

    /// The font, or null; a font that cannot be read or opened is logged once per path.
    TTF_Font* font(const std::string& path, int pixelSize) {
        if (const auto it = fonts_.find(KeyView{path, pixelSize}); it != fonts_.end()) return it->second.font.get();
        const auto key = std::make_pair(path, pixelSize);
        if (failed_.contains(path) || !initialised()) return nullptr;

        std::shared_ptr<const std::string> bytes = fileBytes(path);
        if (!bytes) return nullptr;
        SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        TTF_Font* opened = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
        if (!opened) {
            logAt(LogLevel::Error, "font %s cannot be opened: %s", path.c_str(), TTF_GetError());
            failed_.insert(path);
            return nullptr;
        }
        Entry& entry = fonts_[key];
        entry.bytes = std::move(bytes);
        entry.font.reset(opened);
        return opened;
    }

private:
    struct Entry {
        std::shared_ptr<const std::string> bytes;    // declared first: outlives the font
        std::unique_ptr<TTF_Font, FontCloser> font;
    };

    bool initialised() {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        logAt(LogLevel::Error, "text rendering unavailable: TTF_Init failed: %s", TTF_GetError());
        return false;
    }

    std::shared_ptr<const std::string> fileBytes(const std::string& path) {
        for (const auto& [key, entry] : fonts_)
            if (key.first == path) return entry.bytes;
        const std::string fullPath = FileUtils::getInstance().fullPathFor(path);
        auto bytes = path.empty() ? std::nullopt : readWholeFile(fullPath);
        if (!bytes || bytes->empty()) {
            logAt(LogLevel::Warning, "font not found: %s (looked for %s)", path.c_str(), fullPath.c_str());
            failed_.insert(path);
            return nullptr;
        }
        return std::make_shared<const std::string>(std::move(*bytes));
    }

    /// Looks a font up without copying its path (every relayout asks).
    struct KeyView {
        std::string_view path;
        int size;
    };
    struct KeyLess {
        using is_transparent = void;
        using Key = std::pair<std::string, int>;
        static std::pair<std::string_view, int> view(const Key& key) { return {key.first, key.second}; }
        static std::pair<std::string_view, int> view(const KeyView& key) { return {key.path, key.size}; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const { return view(a) < view(b); }
    };
    std::map<std::pair<std::string, int>, Entry, KeyLess> fonts_;
    std::set<std::string> failed_;
};

/// Fonts above this many pixels are drawn at it: no screen shows bigger glyphs, and the font
/// library would draw gigabytes.
constexpr float kLargestFontPixels = 1000.f;
/// The longest side of a text picture in pixels; longer boxes are cut to it.
constexpr float kLargestPictureSide = 8192.f;

int pixelSizeOf(float fontSize) {
    if (!(fontSize >= 1.f)) return 1;  // NaN too
    return static_cast<int>(std::lround(std::min(fontSize, kLargestFontPixels)));
}

/// A length in whole pixels, 0 to kLargestPictureSide (a NaN is 0), rounded down or up.
int wholePixels(float length, bool roundUp) {
    if (!(length > 0.f)) return 0;
    const float clamped = std::min(length, kLargestPictureSide);
    return static_cast<int>(roundUp ? std::ceil(clamped) : std::floor(clamped));
}

void warnIfTooLarge(const std::string& text, float fontSize) {
    if (fontSize > kLargestFontPixels)
        logAt(LogLevel::Warning, "label \"%s\": font size %g is above %g; drawn at %g", text.c_str(), double(fontSize),
              double(kLargestFontPixels), double(kLargestFontPixels));
}

}  // namespace

/// Widths of the texts measured in one font: labels show the same few texts again and again
/// (points, counters, button titles), and shaping a text through the font library costs
/// microseconds. A label keeps its font's table, so a text seen before costs one lookup.
struct Label::WidthTable {
    static constexpr std::size_t kLimit = 4096;

    /// A text of at most kShortest bytes packed into two words, zero padded, its length in the
    /// last byte: two such keys are equal exactly when their texts are.
    static constexpr std::size_t kShortest = 15;
    struct ShortKey {
        std::uint64_t low = 0, high = 0;
        bool operator==(const ShortKey&) const = default;
    };
    /// Packs `text` (at most kShortest bytes); returns false when it holds a line break.
    static bool pack(const std::string& text, ShortKey& key) {
        std::uint64_t words[2] = {0, 0};
        bool lineBreak = false;
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            lineBreak |= c == '\n';
            words[i >> 3] |= std::uint64_t(c) << (8 * (i & 7));
        }
        key.low = words[0];
        key.high = words[1] | std::uint64_t(n) << 56;
        return !lineBreak;
    }

    /// The short texts: open addressing, a power-of-two number of slots at most half full.
    struct Slot {
        ShortKey key;
        int width = -1;  // -1: empty
    };
    std::vector<Slot> slots;
    std::size_t shortCount = 0;
    /// The longer texts.
    std::unordered_map<std::string, int> longWidths;

    /// The table of `font`. Fonts stay open for the whole run (FontCache never closes one), so
    /// a font's address names it for good; tables are never removed, so the reference holds.
    static WidthTable& of(TTF_Font* font) {
        static std::unordered_map<TTF_Font*, WidthTable> tables;
        return tables[font];
    }
    static int measure(TTF_Font* font, const std::string& text) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) w = 0;
        return std::max(0, w);
    }
    /// The width of the short `text` packed in `key`.
    int width(TTF_Font* font, const std::string& text, const ShortKey& key) {
        if (slots.empty()) slots.resize(64);
        std::size_t mask = slots.size() - 1;
        std::size_t i = hash(key) & mask;
        for (; slots[i].width >= 0; i = (i + 1) & mask)
            if (slots[i].key == key) return slots[i].width;
        const int w = measure(font, text);
        if (shortCount + longWidths.size() >= kLimit) {  // a bound for endless distinct texts
            clear();
            mask = slots.size() - 1;
            i = hash(key) & mask;
        } else if (2 * (shortCount + 1) > slots.size()) {
            grow();
            mask = slots.size() - 1;
            for (i = hash(key) & mask; slots[i].width >= 0; i = (i + 1) & mask) {}
        }
        slots[i] = Slot{key, w};
        ++shortCount;
        return w;
    }
    /// The width of `text` in `font` as TTF_SizeUTF8 gives it (0 when it fails or is empty).
    int width(TTF_Font* font, const std::string& text) {
        if (text.empty()) return 0;
        if (text.size() <= kShortest) {
            ShortKey key;
            pack(text, key);
            return width(font, text, key);
        }
        if (const auto it = longWidths.find(text); it != longWidths.end()) return it->second;
        const int w = measure(font, text);
        if (shortCount + longWidths.size() >= kLimit) clear();
        longWidths.emplace(text, w);
        return w;
    }

private:
    static std::size_t hash(const ShortKey& key) {
        const std::uint64_t h = (key.low ^ (key.high * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(h >> 40);
    }
    void grow() {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.width < 0) continue;
            std::size_t i = hash(slot.key) & mask;
            while (slots[i].width >= 0) i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
    void clear() {
        std::fill(slots.begin(), slots.end(), Slot{});
        shortCount = 0;
        longWidths.clear();
    }
};

namespace {

int textWidth(TTF_Font* font, const std::string& text) { return Label::WidthTable::of(font).width(font, text); }

/// Byte length of the first `count` code points of `text`.
std::size_t utf8Prefix(const std::string& text, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

/// Splits one paragraph into lines no wider than `maxWidth` pixels: greedily at spaces, and
/// inside a word that alone is too wide.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth, std::vector<std::string>& out) {
    std::string current;
    std::size_t start = 0;
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        std::string word = paragraph.substr(start, end - start);
        start = end + 1;

        std::string candidate = current.empty() ? word : current + " " + word;
        if (textWidth(font, candidate) <= maxWidth) {
            current = std::move(candidate);
            continue;
        }
        if (!current.empty()) out.push_back(std::move(current));
        current = std::move(word);
        while (textWidth(font, current) > maxWidth) {
            int extent = 0, count = 0;
            TTF_MeasureUTF8(font, current.c_str(), maxWidth, &extent, &count);
            const std::size_t cut = utf8Prefix(current, std::max(1, count));  // at least one glyph per line
            out.push_back(current.substr(0, cut));
            current.erase(0, cut);
        }
    }
    out.push_back(std::move(current));
}

/// Composites `coverage` (the alpha of a rendered glyph run) painted in `color` over `target`
/// at (x, y), straight alpha, cutting what falls outside.
void paintOver(SDL_Surface& target, const SDL_Surface& coverage, Color4B color, int x, int y) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(target.w, x + coverage.w), y1 = std::min(target.h, y + coverage.h);
    for (int ty = y0; ty < y1; ++ty) {
        auto* dst = static_cast<std::uint8_t*>(target.pixels) + ty * target.pitch + x0 * 4;
        const auto* src = static_cast<const std::uint8_t*>(coverage.pixels) + (ty - y) * coverage.pitch + (x0 - x) * 4;
        for (int tx = x0; tx < x1; ++tx, dst += 4, src += 4) {
            const float sa = src[3] * color.a / (255.f * 255.f);
            if (sa <= 0.f) continue;
            const float da = dst[3] / 255.f;
            const float outA = sa + da * (1.f - sa);
            const float keep = da * (1.f - sa);
            const std::uint8_t channel[3] = {color.r, color.g, color.b};
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<std::uint8_t>(std::lround((channel[c] * sa + dst[c] * keep) / outA));
            dst[3] = static_cast<std::uint8_t>(std::lround(outA * 255.f));
        }
    }
}

/// A glyph run rendered white, as RGBA32 (its alpha is the coverage).
SurfacePtr renderRun(TTF_Font* font, const std::string& text) {
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!rendered) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontPath, float fontSize) {
    auto* label = new Label();
    if (!label->initWithTTF(text, fontPath, fontSize)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontPath, float fontSize) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    fontPath_ = fontPath;
    fontSize_ = fontSize;
    font_ = nullptr;
    warnIfTooLarge(text_, fontSize);
    relayout();
    markDirty();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
    markDirty();
}

void Label::setFont(const std::string& fontPath, float fontSize) {
    if (fontPath == fontPath_ && pixelSizeOf(fontSize) == pixelSizeOf(fontSize_)) {
        fontSize_ = fontSize;
        return;
    }
    fontPath_ = fontPath;
    fontSize_ = fontSize;
    font_ = nullptr;
    warnIfTooLarge(text_, fontSize);
    relayout();
    markDirty();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int width) {
    width = std::max(0, width);
    const bool widthChanged = width != outlineWidth_;
    const bool colorMatters = width > 0 && !(color == outlineColor_);
    outlineColor_ = color;
    outlineWidth_ = width;
    if (widthChanged) relayout();
    if (widthChanged || colorMatters) markDirty();
}

void Label::setDimensions(float width, float height) {
    const Size box(std::max(0.f, width), std::max(0.f, height));
    if (box == dimensions_) return;
    dimensions_ = box;
    relayout();
    markDirty();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    markDirty();
}

void Label::relayout() {
    if (!font_) {
        font_ = FontCache::instance().font(fontPath_, pixelSizeOf(fontSize_));
        widths_ = font_ ? &WidthTable::of(font_) : nullptr;
        lineSkip_ = font_ ? TTF_FontLineSkip(font_) : 0;
        fontHeight_ = font_ ? TTF_FontHeight(font_) : 0;
    }
    fontLoaded_ = font_ != nullptr;
    // One short line without a box, the common case (points, counters): the line is the text
    // itself, measured through the font's table.
    WidthTable::ShortKey key;
    if (font_ && dimensions_.width <= 0.f && !text_.empty() && text_.size() <= WidthTable::kShortest &&
        WidthTable::pack(text_, key)) {
        layOutOneLine(widths_->width(font_, text_, key));
        return;
    }
    relayoutLines();
}

void Label::layOutOneLine(int width) {
    if (!singleLine_ || lines_.size() != 1) {
        singleLine_ = true;
        lines_.resize(1);
        lines_.front().text.clear();  // its storage is reused
    }
    lines_.front().width = width;
    const int o = outlineWidth_;
    Size size(float(width + 2 * o), float(fontHeight_ + 2 * o));
    if (dimensions_.height > 0.f) size.height = dimensions_.height;
    setContentSize(size);
}

void Label::relayoutLines() {
    TTF_Font* font = font_;
    const int wrapWidth =
        dimensions_.width > 0.f ? std::max(1, wholePixels(dimensions_.width, false) - 2 * outlineWidth_) : 0;
    if (font && !text_.empty() && wrapWidth == 0 && text_.find('\n') == std::string::npos) {
        layOutOneLine(widths_->width(font, text_));  // one long line
        return;
    }
    singleLine_ = false;
    lines_.clear();
    std::vector<std::string> texts;
    std::size_t start = 0;
    while (font && !text_.empty()) {
        const std::size_t end = text_.find('\n', start);
        std::string paragraph = text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (wrapWidth > 0) wrapParagraph(font, paragraph, wrapWidth, texts);
        else texts.push_back(std::move(paragraph));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (std::string& text : texts) {
        const int width = widths_->width(font, text);
        lines_.push_back(Line{std::move(text), width});
    }

    int widest = 0;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    const bool hasText = !lines_.empty();
    const int textHeight = hasText ? int(lines_.size() - 1) * lineSkip_ + fontHeight_ : 0;
    Size size(hasText ? float(widest + 2 * outlineWidth_) : 0.f, hasText ? float(textHeight + 2 * outlineWidth_) : 0.f);
    if (dimensions_.width > 0.f) size.width = dimensions_.width;
    if (dimensions_.height > 0.f) size.height = dimensions_.height;
    setContentSize(size);
}

Texture* Label::getTexture() const {
    rebuildIfDirty();
    return texture_.get();
}

void Label::rebuildIfDirty() const {
    if (!dirty_) return;
    dirty_ = false;
    texture_ = nullptr;
    TTF_Font* font = fontLoaded_ ? font_ : nullptr;
    const Size& size = getContentSize();
    const int boxW = wholePixels(size.width, true), boxH = wholePixels(size.height, true);
    if (!font || lines_.empty() || boxW <= 0 || boxH <= 0) return;

    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, boxW, boxH, 32, SDL_PIXELFORMAT_RGBA32));
    if (!picture) {
        logAt(LogLevel::Error, "label \"%s\": cannot allocate a %dx%d text picture", text_.c_str(), boxW, boxH);
        return;
    }
    SDL_FillRect(picture.get(), nullptr, 0);

    const int o = outlineWidth_;
    const int blockH = int(lines_.size() - 1) * lineSkip_ + fontHeight_ + 2 * o;
    const int blockTop = vAlign_ == TextVAlignment::Top      ? 0
                         : vAlign_ == TextVAlignment::Bottom ? boxH - blockH
                                                             : (boxH - blockH) / 2;
    // Where line i's run (outline included) starts.
    auto origin = [&](std::size_t i) {
        const int runW = lines_[i].width + 2 * o;
        const int x = hAlign_ == TextHAlignment::Left    ? 0
                      : hAlign_ == TextHAlignment::Right ? boxW - runW
                                                         : (boxW - runW) / 2;
        return std::make_pair(x, blockTop + int(i) * lineSkip_);
    };

    // Every outline first, then every fill, so that no line's outline covers another's fill.
    if (o > 0) {
        TTF_SetFontOutline(font, o);
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string& text = lineText(i);
            if (text.empty()) continue;
            if (SurfacePtr run = renderRun(font, text)) {
                const auto [x, y] = origin(i);
                paintOver(*picture, *run, outlineColor_, x, y);
            }
        }
        TTF_SetFontOutline(font, 0);
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& text = lineText(i);
        if (text.empty()) continue;
        if (SurfacePtr run = renderRun(font, text)) {
            const auto [x, y] = origin(i);
            paintOver(*picture, *run, textColor_, x + o, y + o);
        }
    }
    texture_ = Texture::createWithSurface(picture.release(), "label:" + text_);
    ++renderCount_;
}

void Label::draw(Renderer& renderer, const RenderState& state) {
    if (state.opacity == 0) return;
    rebuildIfDirty();
    if (!texture_) return;
    const Rect source(0.f, 0.f, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh()));
    renderer.drawTexture(*texture_, source, getContentSize(), state.nodeToWorld, Color4B(state.color, state.opacity));
}

}  // namespace pe
