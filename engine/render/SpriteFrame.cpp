/*
 * Turns JSON sprite sheets into named rectangles of a shared texture and hands them out by name. A
 * request first looks in sheets_ for an earlier result; otherwise loadSheet parses the file, gets
 * the picture through TextureCache, checks the rectangles against its size and registers the good
 * ones in frames_. Sheets share that one name map, so a frame from a later sheet replaces an
 * earlier one of the same name.
 */
#include "engine/render/SpriteFrame.h"

#include <cmath>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace pe {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->autorelease();
    return frame;
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

namespace {

constexpr const char* kSheetFormat = "pebbleton-sheet";

/// The sheet's own path with its extension replaced by ".png": the picture of a sheet that
/// does not name one.
std::string defaultPicturePath(const std::string& sheetPath) {
    const auto slash = sheetPath.find_last_of('/');
    const auto dot = sheetPath.find_last_of('.');
    // A dot counts as an extension only after the last slash: "ui/menu.json" gives "ui/menu.png",
    // while "art.v2/hero" has its dot in the directory and gives "art.v2/hero.png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? sheetPath.substr(0, dot) : sheetPath) + ".png";
}

/// [x, y, width, height] of whole, non-negative pixels with a positive size; nothing otherwise.
std::optional<Rect> readRect(const JsonValue& value) {
    if (!value.IsArray() || value.Size() != 4) return std::nullopt;
    // No picture is a million pixels across; beyond that a float would not even hold the value.
    constexpr double kLargest = 1e6;
    float v[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!value[i].IsNumber()) return std::nullopt;
        const double number = value[i].GetDouble();
        // Written as a negated range test so that a NaN, which fails both comparisons, is refused
        // too.
        if (!(number >= 0.0 && number <= kLargest)) return std::nullopt;
        v[i] = static_cast<float>(number);
    }
    // Zero passes the range test because it is a valid x or y, so the size needs its own check.
    if (v[2] <= 0.f || v[3] <= 0.f) return std::nullopt;
    return Rect(v[0], v[1], v[2], v[3]);
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetPath) {
    if (const auto it = sheets_.find(sheetPath); it != sheets_.end()) return it->second;
    const bool loaded = loadSheet(sheetPath);
    // The key is the path as given, and false is stored too: a sheet with one bad frame keeps
    // answering false although its good frames are registered.
    sheets_[sheetPath] = loaded;
    return loaded;
}

// The checks before the loop return before frames_ is touched, so a fault in the sheet itself
// registers nothing, while a fault in one frame skips just that frame.
bool SpriteFrameCache::loadSheet(const std::string& sheetPath) {
    const char* sheet = sheetPath.c_str();

    const std::string fullPath = FileUtils::getInstance().fullPathFor(sheetPath);
    const auto text = sheetPath.empty() ? std::nullopt : readWholeFile(fullPath);
    if (!text) {
        logAt(LogLevel::Warning, "sprite sheet not found: %s (looked for %s)", sheet, fullPath.c_str());
        return false;
    }
    const JsonParseResult parsed = parseJson(*text);
    if (!parsed.ok()) {
        logAt(LogLevel::Error, "sprite sheet %s: %s", sheet, parsed.error.c_str());
        return false;
    }
    const JsonValue& root = parsed.document;
    if (!root.IsObject()) {
        logAt(LogLevel::Error, "sprite sheet %s: the document must be an object", sheet);
        return false;
    }
    if (const auto format = jsonString(root, "format"); format && *format != kSheetFormat) {
        logAt(LogLevel::Error, "sprite sheet %s: \"format\" is \"%s\", expected \"%s\"", sheet, format->c_str(), kSheetFormat);
        return false;
    }
    if (root.HasMember("picture") && !root["picture"].IsString()) {
        logAt(LogLevel::Error, "sprite sheet %s: \"picture\" must be a string", sheet);
        return false;
    }
    // A named picture is passed on as written, not joined to the sheet's directory.
    const std::string picture = jsonString(root, "picture").value_or(defaultPicturePath(sheetPath));
    const JsonValue* frames = jsonObject(root, "frames");
    if (!frames) {
        logAt(LogLevel::Error, "sprite sheet %s: \"frames\" must be an object of named frames", sheet);
        return false;
    }
    // The cache is asked first because a texture put there by addTexture may have no file behind
    // it. Returning here also keeps the path out of TextureCache's failed set, since addImage is
    // not reached.
    if (!TextureCache::getInstance().getTextureForKey(picture) && !FileUtils::getInstance().isFileExist(picture)) {
        logAt(LogLevel::Error, "sprite sheet %s: its picture %s is not found (looked for %s)", sheet, picture.c_str(),
              FileUtils::getInstance().fullPathFor(picture).c_str());
        return false;
    }
    // With decoding on first use this may hold no pixels yet; the size from the file's header is
    // enough for the bounds check below.
    Texture* texture = TextureCache::getInstance().addImage(picture);  // logs an undecodable picture
    if (!texture) {
        logAt(LogLevel::Error, "sprite sheet %s: its picture %s cannot be loaded", sheet, picture.c_str());
        return false;
    }

    const Rect bounds(0.f, 0.f, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    bool allGood = true;
    for (auto it = frames->MemberBegin(); it != frames->MemberEnd(); ++it) {
        // Built with the explicit length so that a name containing a zero character is not cut
        // short.
        const std::string name(it->name.GetString(), it->name.GetStringLength());
        const JsonValue* rectValue = it->value.IsObject() ? jsonArray(it->value, "rect") : nullptr;
        const auto rect = rectValue ? readRect(*rectValue) : std::nullopt;
        if (!rect) {
            logAt(LogLevel::Error, "sprite sheet %s: frames.\"%s\": \"rect\" must be [x, y, width, height] with a positive size",
                  sheet, name.c_str());
            allGood = false;
            continue;
        }
        // A frame may touch the edge: in a 64x64 picture [48, 0, 16, 16] ends at 64 and passes,
        // [49, 0, 16, 16] ends at 65 and is refused.
        if (rect->getMaxX() > bounds.getMaxX() || rect->getMaxY() > bounds.getMaxY()) {
            logAt(LogLevel::Error, "sprite sheet %s: frames.\"%s\": rect [%g, %g, %g, %g] leaves the %dx%d picture %s", sheet,
                  name.c_str(), rect->origin.x, rect->origin.y, rect->size.width, rect->size.height,
                  texture->getPixelsWide(), texture->getPixelsHigh(), picture.c_str());
            allGood = false;
            continue;
        }
        addSpriteFrame(SpriteFrame::create(texture, *rect), name);
    }
    return allGood;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// False both for a sheet that was not tried and for one that was tried with a fault.
bool SpriteFrameCache::isSheetLoaded(const std::string& sheetPath) const {
    const auto it = sheets_.find(sheetPath);
    return it != sheets_.end() && it->second;
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    // Cleared together with the frames: a result left here would make addSpriteFramesWithFile
    // return early and the frames would stay missing.
    sheets_.clear();
}

}  // namespace pe
