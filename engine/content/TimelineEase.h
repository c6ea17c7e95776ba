#pragma once
// The easing curves of layout timelines and skeletal animations: how a value moves from one
// key frame to the next. Each maps progress t in [0, 1] to [0, 1] (backOut overshoots).
#include <optional>
#include <string_view>

namespace pe {

enum class TimelineEase { Linear, SineIn, SineOut, SineInOut, QuadIn, QuadOut, BackOut, Step };

/// The curve named `name` ("linear", "sineIn", ... "step"), or nothing for an unknown name.
std::optional<TimelineEase> timelineEaseFromName(std::string_view name);
/// Eased progress; Step holds the earlier value (0) until the next key.
float applyTimelineEase(TimelineEase ease, float t);

}  // namespace pe
