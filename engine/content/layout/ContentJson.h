#pragma once
// Reading our content documents (layouts, timelines, skeletons, atlases): typed reads of JSON
// values that report a value of the wrong shape as one warning naming the file, the place in
// the document and the key, and then fall back to the default.
#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Json.h"

namespace pe::content {

/// Where problems are reported: "<file>: <place>: <message>" at Warning level.
class ContentReport {
public:
    explicit ContentReport(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }
    void warn(const std::string& place, const std::string& message) const;
    /// Logs at Error level (a problem that makes the whole file unusable).
    void error(const std::string& place, const std::string& message) const;

private:
    std::string file_;
};

/// The largest magnitude a content number may have: far beyond any position, size, scale,
/// angle, frame or time our content uses, and well inside what a float and an int hold.
/// Numbers beyond it are values of the wrong shape.
constexpr double kNumberLimit = 1e6;

/// `object[key]` read as the named shape. Nothing when the key is absent; nothing and a warning
/// when it is present with another shape.
std::optional<float> readNumber(const JsonValue& object, const char* key, const ContentReport& report,
                                const std::string& place);
std::optional<int> readInt(const JsonValue& object, const char* key, const ContentReport& report,
                           const std::string& place);
std::optional<bool> readBool(const JsonValue& object, const char* key, const ContentReport& report,
                             const std::string& place);
std::optional<std::string> readString(const JsonValue& object, const char* key, const ContentReport& report,
                                      const std::string& place);
/// [x, y]; with `scalarAllowed` a single number n also reads as [n, n].
std::optional<Vec2> readVec2(const JsonValue& object, const char* key, const ContentReport& report,
                             const std::string& place, bool scalarAllowed = false);
std::optional<Size> readSize(const JsonValue& object, const char* key, const ContentReport& report,
                             const std::string& place);
/// [r, g, b] or [r, g, b, a], components 0-255 (clamped); alpha defaults to 255.
std::optional<Color4B> readColor(const JsonValue& object, const char* key, const ContentReport& report,
                                 const std::string& place);
/// [x, y, w, h].
std::optional<Rect> readRect(const JsonValue& object, const char* key, const ContentReport& report,
                             const std::string& place);

/// Shape checks on a bare value (key frames keep their value under "value").
std::optional<Vec2> asVec2(const JsonValue& value, bool scalarAllowed);
std::optional<Color4B> asColor(const JsonValue& value);
std::optional<float> asNumber(const JsonValue& value);
/// [x, y, width, height] with width and height not negative.
std::optional<Rect> asRect(const JsonValue& value);

/// "place.key" or "key" when the place is empty.
std::string joinPlace(const std::string& place, const std::string& key);
std::string indexPlace(const std::string& place, const char* key, std::size_t index);

}  // namespace pe::content
