#pragma once
// The parsed timeline of a layout file: frame rate, length, named frame ranges and keyframed
// tracks that each animate one property of one node. Immutable once parsed and shared by every
// Timeline made from the file.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/content/TimelineEase.h"

namespace pe {

class Node;

/// A named frame range, both ends included.
struct TimelineAnimation {
    std::string name;
    int from = 0;
    int to = 0;
};

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Picture, Color };

/// One key's value: numbers in `numbers` (position/scale x, y; rotation, opacity; visible as
/// 0/1; colour r, g, b), a picture path in `text`.
struct TimelineValue {
    std::array<float, 3> numbers{};
    std::string text;
};

struct TimelineKey {
    float frame = 0.f;
    TimelineValue value;
    TimelineEase ease = TimelineEase::Linear;  // towards the next key
};

struct TimelineTrack {
    std::string node;  // "" is the root
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;  // sorted by frame, never empty
};

struct TimelineFrameEvent {
    int frame = 0;
    std::string name;
};

struct TimelineData {
    float fps = 60.f;
    int duration = 0;  // frames; the last frame of the timeline
    std::vector<TimelineAnimation> animations;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineFrameEvent> events;  // sorted by frame

    const TimelineAnimation* findAnimation(const std::string& name) const;
};

/// Parses the "timeline" object of `file`. Malformed tracks, keys or animations are logged
/// (file and place) and skipped; the rest is kept.
std::shared_ptr<const TimelineData> parseTimelineData(const JsonValue& timeline, const std::string& file);

/// The track's value at `frame`: the first key's before it, the last key's after it, otherwise
/// the earlier key's value eased towards the later one (steps for visible and picture).
TimelineValue sampleTimelineTrack(const TimelineTrack& track, float frame);

/// Sets the track's property on `node`.
void applyTimelineValue(Node& node, TimelineProperty property, const TimelineValue& value);

}  // namespace pe
