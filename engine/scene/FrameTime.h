#pragma once
// When accumulated frame time counts as having reached a duration. Sums of the fixed step
// (0.016666668f) drift by a few float ulps, so a 1.0 s action would otherwise end one frame
// late; a relative tolerance of 1e-5 makes k steps of 1/60 reach k/60 s exactly in frame k
// for every k up to 30 s, while staying far below one frame for any duration.
#include <algorithm>

namespace pe {

constexpr float kTimeTolerance = 1e-5f;

/// Whether `elapsed` seconds have reached `duration` (elapsed >= duration * (1 - 1e-5)).
constexpr bool timeReached(float elapsed, float duration) {
    return elapsed >= duration - duration * kTimeTolerance;
}

/// A progress limited to 0..1.
constexpr float clamp01(float t) { return std::clamp(t, 0.f, 1.f); }

/// A time step or length that is never negative (NaN counts as 0).
constexpr float nonNegative(float seconds) { return seconds >= 0.f ? seconds : 0.f; }

}  // namespace pe
