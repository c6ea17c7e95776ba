/*
 * Turns the timeline object of a layout file into tracks, named ranges and events, and evaluates
 * the tracks at a given frame. The parser leaves out entries it cannot use and sorts keys and
 * events by frame, so sampling can rely on every parsed track having at least one key and on the
 * order of its keys. Sampling finds the two keys around a frame and eases between them; writing
 * the result to a node is a separate call, which picks the setter by property.
 */
#include "engine/content/TimelineData.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/content/layout/ContentJson.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace pe {
namespace {

using content::ContentReport;

struct PropertyName {
    const char* name;
    TimelineProperty property;
};
// Names match exactly, case included. A new property needs an entry and a larger array size here,
// a case in both readKeyValue and applyTimelineValue, and a place in isStepped if its values
// cannot be blended.
constexpr std::array<PropertyName, 7> kProperties{{
    {"position", TimelineProperty::Position},
    {"scale", TimelineProperty::Scale},
    {"rotation", TimelineProperty::Rotation},
    {"opacity", TimelineProperty::Opacity},
    {"visible", TimelineProperty::Visible},
    {"picture", TimelineProperty::Picture},
    {"color", TimelineProperty::Color},
}};

// These values have nothing in between. Blending visible from 0 to 1 would give 0.5 halfway, and
// since anything but 0 shows the node, it would appear long before its key.
bool isStepped(TimelineProperty property) {
    return property == TimelineProperty::Visible || property == TimelineProperty::Picture;
}

/// The key's value in the shape its property wants, or nothing (with the expected shape).
std::optional<TimelineValue> readKeyValue(const JsonValue& value, TimelineProperty property, const char** shape) {
    TimelineValue out;
    switch (property) {
        case TimelineProperty::Position:
        case TimelineProperty::Scale: {
            *shape = property == TimelineProperty::Scale ? "a number or [sx, sy]" : "[x, y]";
            // Only scale takes a single number, used for both axes: 2 becomes (2, 2). A position
            // has to give both coordinates.
            const auto v = content::asVec2(value, property == TimelineProperty::Scale);
            if (!v) return std::nullopt;
            out.numbers = {v->x, v->y, 0.f};
            return out;
        }
        case TimelineProperty::Rotation:
        case TimelineProperty::Opacity: {
            *shape = "a number";
            const auto v = content::asNumber(value);
            if (!v) return std::nullopt;
            out.numbers[0] = *v;
            return out;
        }
        case TimelineProperty::Visible:
            *shape = "true or false";
            if (!value.IsBool()) return std::nullopt;
            out.numbers[0] = value.GetBool() ? 1.f : 0.f;
            return out;
        case TimelineProperty::Picture:
            *shape = "a picture path";
            if (!value.IsString()) return std::nullopt;
            out.text = value.GetString();
            return out;
        case TimelineProperty::Color: {
            *shape = "[r, g, b]";
            const auto c = content::asColor(value);
            if (!c) return std::nullopt;
            // asColor also accepts a fourth component, but it is dropped here: [255, 128, 0, 64]
            // is kept as 255, 128, 0. Opacity has a track property of its own.
            out.numbers = {float(c->r), float(c->g), float(c->b)};
            return out;
        }
    }
    return std::nullopt;
}

// Builds the track in a local and appends it to data as the last act, so an early return leaves
// data as it was.
void parseTrack(const JsonValue& source, const std::string& place, const ContentReport& report, TimelineData& data) {
    if (!source.IsObject()) {
        report.warn(place, "a track must be an object; skipped");
        return;
    }
    TimelineTrack track;
    // "node" names the node; "name" is accepted as well.
    auto node = content::readString(source, "node", report, place);
    // Tried when "node" is absent or not a string. With neither key the name stays empty, which
    // binds the track to the root, just as "." does.
    if (!node) node = content::readString(source, "name", report, place);
    track.node = node.value_or("");
    if (track.node == ".") track.node.clear();

    const auto property = content::readString(source, "property", report, place);
    // The test on property makes a missing one match no entry, so it ends in the same warning as
    // an unknown name.
    const auto known = std::find_if(kProperties.begin(), kProperties.end(),
                                    [&](const PropertyName& p) { return property && *property == p.name; });
    if (known == kProperties.end()) {
        report.warn(place, "unknown property '" + property.value_or("") + "'; track skipped");
        return;
    }
    track.property = known->property;

    const JsonValue* keys = jsonArray(source, "keys");
    if (!keys) {
        report.warn(place, "'keys' must be an array; track skipped");
        return;
    }
    for (rapidjson::SizeType i = 0; i < keys->Size(); ++i) {
        const JsonValue& key = (*keys)[i];
        const std::string keyPlace = content::indexPlace(place, "keys", i);
        const auto frame = key.IsObject() ? content::readNumber(key, "frame", report, keyPlace) : std::nullopt;
        // The order of the tests matters: a key that is not an object has no frame, so the
        // condition is already true before HasMember, which rapidjson permits on objects only.
        if (!frame || *frame < 0.f || !key.HasMember("value")) {
            report.warn(keyPlace, "a key needs a 'frame' (not negative) and a 'value'; skipped");
            continue;
        }
        const char* shape = "";
        // How a value is read depends on the property, which is why the property is settled before
        // the keys. On failure, shape holds the expected form for the warning.
        auto value = readKeyValue(key["value"], track.property, &shape);
        if (!value) {
            report.warn(keyPlace, std::string("'value' must be ") + shape + "; key skipped");
            continue;
        }
        // Linear is set up front, so an unknown ease costs the key its curve but not its value.
        TimelineKey parsed{*frame, std::move(*value), TimelineEase::Linear};
        if (const auto ease = content::readString(key, "ease", report, keyPlace)) {
            if (const auto known = timelineEaseFromName(*ease)) parsed.ease = *known;
            else report.warn(keyPlace, "unknown ease '" + *ease + "'; linear used");
        }
        track.keys.push_back(std::move(parsed));
    }
    // sampleTimelineTrack reads the first and last key without checking, so a track without keys
    // must not get through.
    if (track.keys.empty()) {
        report.warn(place, "no usable keys; track skipped");
        return;
    }
    // Stable, so keys on the same frame keep their file order. With keys on 0, 10, 10 and 20,
    // values run towards the first key on 10, then jump to the second when frame 10 is reached.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const TimelineKey& a, const TimelineKey& b) { return a.frame < b.frame; });
    data.tracks.push_back(std::move(track));
}

}  // namespace

// Returns the first match in list order, so a repeated name hides the later ranges. The pointer
// refers into the animations vector and holds only as long as that data lives unchanged.
const TimelineAnimation* TimelineData::findAnimation(const std::string& name) const {
    const auto it = std::find_if(animations.begin(), animations.end(),
                                 [&](const TimelineAnimation& a) { return a.name == name; });
    return it == animations.end() ? nullptr : &*it;
}

// Never returns null: a timeline that is not an object yields defaults, 60 fps and no frames. The
// order of the sections matters for the duration, which comes from the keys first, is then
// replaced by the file's own value and is last stretched by the animations.
std::shared_ptr<const TimelineData> parseTimelineData(const JsonValue& timeline, const std::string& file) {
    const ContentReport report(file);
    const std::string place = "timeline";
    auto data = std::make_shared<TimelineData>();
    if (!timeline.IsObject()) {
        report.warn(place, "must be an object; ignored");
        return data;
    }
    if (const auto fps = content::readNumber(timeline, "fps", report, place)) {
        if (*fps > 0.f) data->fps = *fps;
        else report.warn(place, "'fps' must be above 0; 60 used");
    }
    if (const JsonValue* tracks = jsonArray(timeline, "tracks"))
        for (rapidjson::SizeType i = 0; i < tracks->Size(); ++i)
            parseTrack((*tracks)[i], content::indexPlace(place, "tracks", i), report, *data);

    // Rounded up so that playback in whole frames reaches the last key: one on 47.5 gives a
    // duration of 48. The keys are sorted, so back() is the latest of its track.
    int lastKey = 0;
    for (const TimelineTrack& track : data->tracks)
        lastKey = std::max(lastKey, static_cast<int>(std::ceil(track.keys.back().frame)));
    data->duration = lastKey;
    if (const auto duration = content::readInt(timeline, "duration", report, place)) {
        // Replaces the length found from the keys even when it is shorter; keys beyond it then lie
        // outside the playable range.
        if (*duration >= 0) data->duration = *duration;
        else report.warn(place, "'duration' must not be negative; ignored");
    }

    if (const JsonValue* animations = jsonArray(timeline, "animations"))
        for (rapidjson::SizeType i = 0; i < animations->Size(); ++i) {
            const JsonValue& source = (*animations)[i];
            const std::string animPlace = content::indexPlace(place, "animations", i);
            const char* problem = "an animation needs a 'name' and frames 0 <= 'from' <= 'to'; skipped";
            if (!source.IsObject()) {
                report.warn(animPlace, problem);
                continue;
            }
            const auto name = content::readString(source, "name", report, animPlace);
            // A missing or malformed bound becomes -1 and fails the range check below: from as a
            // negative, to because it is less than any valid from.
            const int from = content::readInt(source, "from", report, animPlace).value_or(-1);
            const int to = content::readInt(source, "to", report, animPlace).value_or(-1);
            if (!name || from < 0 || to < from) {
                report.warn(animPlace, problem);
                continue;
            }
            data->animations.push_back({*name, from, to});
            // Playback clamps its range to the duration. With a duration of 30, an animation from
            // 20 to 50 would stop at 30 unless the timeline grew to 50.
            data->duration = std::max(data->duration, to);
        }

    if (const JsonValue* events = jsonArray(timeline, "events"))
        for (rapidjson::SizeType i = 0; i < events->Size(); ++i) {
            const JsonValue& source = (*events)[i];
            const std::string eventPlace = content::indexPlace(place, "events", i);
            const auto frame = source.IsObject() ? content::readInt(source, "frame", report, eventPlace) : std::nullopt;
            const auto name = source.IsObject() ? content::readString(source, "name", report, eventPlace) : std::nullopt;
            if (!frame || !name || *frame < 0) {
                report.warn(eventPlace, "an event needs a 'frame' (not negative) and a 'name'; skipped");
                continue;
            }
            data->events.push_back({*frame, *name});
        }
    // Playback fires events in list order, so this is the order handlers see. Events sharing a
    // frame keep the order of the file.
    std::stable_sort(data->events.begin(), data->events.end(),
                     [](const TimelineFrameEvent& a, const TimelineFrameEvent& b) { return a.frame < b.frame; });
    return data;
}

TimelineValue sampleTimelineTrack(const TimelineTrack& track, float frame) {
    const std::vector<TimelineKey>& keys = track.keys;
    // Needs at least one key, sorted by frame. Besides holding the end values, these two returns
    // guarantee that the search below finds a key on either side of the frame.
    if (frame <= keys.front().frame) return keys.front().value;
    if (frame >= keys.back().frame) return keys.back().value;
    // The last key at or before `frame`.
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](float f, const TimelineKey& key) { return f < key.frame; });
    const TimelineKey& a = *(next - 1);
    const TimelineKey& b = *next;
    if (isStepped(track.property) || a.ease == TimelineEase::Step || b.frame <= a.frame) return a.value;
    // Progress between the two keys, shaped by the earlier key's curve. For keys on 10 and 30 with
    // values 100 and 200, frame 15 gives 0.25: linear yields 125, quadIn (0.0625) yields 106.25.
    const float t = applyTimelineEase(a.ease, (frame - a.frame) / (b.frame - a.frame));
    TimelineValue out = a.value;
    // Blends all three slots whatever the property; slots the property does not use are 0 in both
    // keys and stay 0.
    for (std::size_t i = 0; i < out.numbers.size(); ++i)
        out.numbers[i] = a.value.numbers[i] + (b.value.numbers[i] - a.value.numbers[i]) * t;
    return out;
}

void applyTimelineValue(Node& node, TimelineProperty property, const TimelineValue& value) {
    const auto& v = value.numbers;
    // Clamped because backOut runs past its goal: fading from 0 to 255 halfway through gives about
    // 277, which does not fit a byte. The bounds are long to match the result of lround, as
    // std::clamp takes a single type.
    const auto channel = [](float c) { return static_cast<std::uint8_t>(std::clamp(std::lround(c), 0L, 255L)); };
    switch (property) {
        case TimelineProperty::Position: node.setPosition(v[0], v[1]); break;
        case TimelineProperty::Scale: node.setScale(v[0], v[1]); break;
        case TimelineProperty::Rotation: node.setRotation(v[0]); break;
        case TimelineProperty::Opacity: node.setOpacity(channel(v[0])); break;
        case TimelineProperty::Visible: node.setVisible(v[0] != 0.f); break;
        case TimelineProperty::Color: node.setColor(Color3B{channel(v[0]), channel(v[1]), channel(v[2])}); break;
        // The setter depends on the concrete class, so the types are tried in turn. A node that is
        // none of them is left unchanged.
        case TimelineProperty::Picture:
            if (auto* sprite = dynamic_cast<Sprite*>(&node)) sprite->setTexture(value.text);
            else if (auto* image = dynamic_cast<ImageView*>(&node)) image->loadTexture(value.text);
            else if (auto* button = dynamic_cast<Button*>(&node)) button->loadTextureNormal(value.text);
            break;
    }
}

}  // namespace pe
