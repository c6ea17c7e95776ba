#pragma once
// The arithmetic of the engine's moves, fades and sine-in ease, inline: the actions in Action.cpp
// use it, and so can an action that does such a move or fade as one of its own steps, computing
// exactly the same values.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace pe {

/// One update of a move (MoveBy, MoveTo) at progress t: the node goes to start + delta * t.
/// Moves stack: whatever else moved the node since the last update (which left it at `previous`)
/// shifts the path too, so `start` follows; `previous` becomes the new position.
inline void moveStep(Node& node, Vec2& start, Vec2& previous, const Vec2& delta, float t) {
    start += node.getPosition() - previous;
    const Vec2 position = start + delta * t;
    node.setPosition(position);
    previous = position;
}

/// The opacity at progress t of a fade from `from` to `to` (FadeTo, FadeIn, FadeOut).
inline std::uint8_t fadeStep(std::uint8_t from, std::uint8_t to, float t) {
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<std::uint8_t>(std::clamp(value, 0.f, 255.f));
}

/// The sine-in curve (EaseSineIn) at t.
inline float sineIn(float t) { return 1.f - std::cos(t * kPi / 2.f); }

/// An eased progress whose ends are exact, whatever rounding the curve has (as ActionEase does).
template <class Curve>
float easedWithExactEnds(float t, Curve curve) {
    return t <= 0.f ? 0.f : t >= 1.f ? 1.f : curve(t);
}

}  // namespace pe
