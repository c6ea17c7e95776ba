/*
 * Reads typed values out of parsed JSON and logs those of the wrong shape. The as functions judge
 * a single value and fail silently; the read functions look up a member and leave the judging to
 * them or to a type check of their own. A missing member gives nothing without a warning, while a
 * present but unusable one gives nothing with a warning, so callers can apply defaults either way.
 * Place strings tell the reader of the log where in the file the value sits.
 */
#include "engine/content/layout/ContentJson.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace pe::content {

void ContentReport::warn(const std::string& place, const std::string& message) const {
    // The texts go in as arguments, not as the format, because messages can quote strings from the
    // file and a percent sign there would be read as a directive.
    if (place.empty()) logAt(LogLevel::Warning, "%s: %s", file_.c_str(), message.c_str());
    else logAt(LogLevel::Warning, "%s: %s: %s", file_.c_str(), place.c_str(), message.c_str());
}

void ContentReport::error(const std::string& place, const std::string& message) const {
    if (place.empty()) logAt(LogLevel::Error, "%s: %s", file_.c_str(), message.c_str());
    else logAt(LogLevel::Error, "%s: %s: %s", file_.c_str(), place.c_str(), message.c_str());
}

// At the top level the key stands alone, so a place never starts with a dot.
std::string joinPlace(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
}

// The result can be passed in again to go deeper: "timeline" with tracks and 2 gives
// "timeline.tracks[2]", and that with keys and 0 gives "timeline.tracks[2].keys[0]".
std::string indexPlace(const std::string& place, const char* key, std::size_t index) {
    return joinPlace(place, key) + "[" + std::to_string(index) + "]";
}

namespace {

// Something that is not an object counts as having no members, which also keeps FindMember within
// what rapidjson allows. The pointer refers into the document and must not outlive it.
const JsonValue* member(const JsonValue& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Spells out the range that asNumber checks through kNumberLimit; the two must change together, as
// must the other texts below that name the range.
constexpr const char* kNumberShape = "a number from -1000000 to 1000000";

void wrongShape(const ContentReport& report, const std::string& place, const char* key, const char* shape) {
    report.warn(place, std::string("'") + key + "' must be " + shape + "; ignored");
}

std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

std::optional<float> asNumber(const JsonValue& value) {
    if (!value.IsNumber()) return std::nullopt;
    // Checked as a double, before narrowing. The test is written as a negated <= so that NaN, for
    // which every comparison is false, is refused too.
    const double number = value.GetDouble();
    // Beyond the limit a float would lose the value, or not hold it at all.
    if (!(std::abs(number) <= kNumberLimit)) return std::nullopt;
    return static_cast<float>(number);
}

std::optional<Vec2> asVec2(const JsonValue& value, bool scalarAllowed) {
    if (scalarAllowed && value.IsNumber()) {
        const auto v = asNumber(value);
        if (!v) return std::nullopt;
        return Vec2(*v, *v);
    }
    if (!value.IsArray() || value.Size() != 2) return std::nullopt;
    // Both must be usable; one bad component rejects the pair instead of being replaced by 0.
    const auto x = asNumber(value[0]), y = asNumber(value[1]);
    if (!x || !y) return std::nullopt;
    return Vec2(*x, *y);
}

std::optional<Color4B> asColor(const JsonValue& value) {
    if (!value.IsArray() || value.Size() < 3 || value.Size() > 4) return std::nullopt;
    // The fourth entry stays at 255 when the array has only three, which makes such a colour
    // opaque.
    double c[4] = {255.0, 255.0, 255.0, 255.0};
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        // Only the type can reject a component. Values out of range are pulled in by channel, so
        // [300, -5, 0] reads as 255, 0, 0, 255.
        if (!value[i].IsNumber()) return std::nullopt;
        c[i] = value[i].GetDouble();
    }
    return Color4B(channel(c[0]), channel(c[1]), channel(c[2]), channel(c[3]));
}

std::optional<float> readNumber(const JsonValue& object, const char* key, const ContentReport& report,
                                const std::string& place) {
    const JsonValue* value = member(object, key);
    if (!value) return std::nullopt;
    if (auto number = asNumber(*value)) return number;
    wrongShape(report, place, key, kNumberShape);
    return std::nullopt;
}

std::optional<int> readInt(const JsonValue& object, const char* key, const ContentReport& report,
                           const std::string& place) {
    const JsonValue* value = member(object, key);
    if (!value) return std::nullopt;
    if (value->IsInt()) return value->GetInt();
    if (value->IsNumber()) {
        const double d = value->GetDouble();
        // Accepts whole numbers written as decimals: 12.0 reads as 12, while 12.5 is refused. The
        // bound of 2e9 lies below the largest 32-bit int, 2147483647, so the cast cannot overflow.
        if (d == std::floor(d) && std::abs(d) < 2e9) return static_cast<int>(d);
    }
    wrongShape(report, place, key, "an integer");
    return std::nullopt;
}

std::optional<bool> readBool(const JsonValue& object, const char* key, const ContentReport& report,
                             const std::string& place) {
    const JsonValue* value = member(object, key);
    if (!value) return std::nullopt;
    if (value->IsBool()) return value->GetBool();
    wrongShape(report, place, key, "true or false");
    return std::nullopt;
}

std::optional<std::string> readString(const JsonValue& object, const char* key, const ContentReport& report,
                                      const std::string& place) {
    const JsonValue* value = member(object, key);
    if (!value) return std::nullopt;
    // Passing the length keeps strings that contain a null character whole.
    if (value->IsString()) return std::string(value->GetString(), value->GetStringLength());
    wrongShape(report, place, key, "a string");
    return std::nullopt;
}

std::optional<Vec2> readVec2(const JsonValue& object, const char* key, const ContentReport& report,
                             const std::string& place, bool scalarAllowed) {
    const JsonValue* value = member(object, key);
    if (!value) return std::nullopt;
    if (auto v = asVec2(*value, scalarAllowed)) return v;
    wrongShape(report, place, key, scalarAllowed ? "a number or [x, y] (numbers from -1000000 to 1000000)"
                                                 : "[x, y] (numbers from -1000000 to 1000000)");
    return std::nullopt;
}

std::optional<Size> readSize(const JsonValue& object, const char* key, const ContentReport& report,
                             const std::string& place) {
    const JsonValue* value = member(object, key);
    if (!value) return std::nullopt;
    // Reuses the pair reader without its single-number form, then adds the sign check. Zero is a
    // valid width or height.
    if (auto v = asVec2(*value, false); v && v->x >= 0.f && v->y >= 0.f) return Size(v->x, v->y);
    wrongShape(report, place, key, "[width, height], not negative, at most 1000000");
    return std::nullopt;
}

std::optional<Color4B> readColor(const JsonValue& object, const char* key, const ContentReport& report,
                                 const std::string& place) {
    const JsonValue* value = member(object, key);
    if (!value) return std::nullopt;
    if (auto c = asColor(*value)) return c;
    wrongShape(report, place, key, "[r, g, b] or [r, g, b, a]");
    return std::nullopt;
}

std::optional<Rect> asRect(const JsonValue& value) {
    if (!value.IsArray() || value.Size() != 4) return std::nullopt;
    float v[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        const auto number = asNumber(value[i]);
        if (!number) return std::nullopt;
        v[i] = *number;
    }
    // Only width and height must not be negative; x and y may be. [-10, 0, 20, 5] is accepted, [0,
    // 0, -20, 5] is not.
    if (v[2] < 0.f || v[3] < 0.f) return std::nullopt;
    return Rect(v[0], v[1], v[2], v[3]);
}

std::optional<Rect> readRect(const JsonValue& object, const char* key, const ContentReport& report,
                             const std::string& place) {
    const JsonValue* value = member(object, key);
    if (!value) return std::nullopt;
    if (auto rect = asRect(*value)) return rect;
    wrongShape(report, place, key, "[x, y, width, height] (numbers from -1000000 to 1000000)");
    return std::nullopt;
}

}  // namespace pe::content
