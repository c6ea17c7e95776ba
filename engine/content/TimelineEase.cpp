/*
 * Maps curve names to enum values and computes the curves. The name lookup serves parsing, while
 * the curve function is called for each blended sample, with progress from 0 to 1 between two
 * keys; neither keeps any state.
 */
#include "engine/content/TimelineEase.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/base/Geometry.h"

namespace pe {

std::optional<TimelineEase> timelineEaseFromName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, TimelineEase>, 8> kNames{{
        {"linear", TimelineEase::Linear},
        {"sineIn", TimelineEase::SineIn},
        {"sineOut", TimelineEase::SineOut},
        {"sineInOut", TimelineEase::SineInOut},
        {"quadIn", TimelineEase::QuadIn},
        {"quadOut", TimelineEase::QuadOut},
        {"backOut", TimelineEase::BackOut},
        {"step", TimelineEase::Step},
    }};
    // Matches the exact spelling, case included; the caller decides what an unknown name falls
    // back to.
    for (const auto& [text, ease] : kNames)
        if (text == name) return ease;
    return std::nullopt;
}

float applyTimelineEase(TimelineEase ease, float t) {
    switch (ease) {
        case TimelineEase::Linear: return t;
        case TimelineEase::SineIn: return 1.f - std::cos(t * kPi / 2.f);
        case TimelineEase::SineOut: return std::sin(t * kPi / 2.f);
        case TimelineEase::SineInOut: return -0.5f * (std::cos(kPi * t) - 1.f);
        case TimelineEase::QuadIn: return t * t;
        case TimelineEase::QuadOut: return t * (2.f - t);
        case TimelineEase::BackOut: {
            constexpr float overshoot = 1.70158f;
            const float u = t - 1.f;
            // Starts at 0 and ends at 1 but rises above 1 on the way: t = 0.5 gives u = -0.5 and a
            // result of about 1.088. Users of the result must cope with values beyond the later
            // key.
            return u * u * ((overshoot + 1.f) * u + overshoot) + 1.f;
        }
        case TimelineEase::Step: return t >= 1.f ? 1.f : 0.f;
    }
    return t;
}

}  // namespace pe
