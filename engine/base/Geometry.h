/*
 * Supplies points, sizes, rectangles and affine transforms as small values that are copied freely
 * and own nothing. Rect is built from a Vec2 origin and a Size, and AffineTransform maps points
 * and, through its four corners, whole rectangles. Transforms are chained with operator*, where
 * the right-hand one acts first, and undone with inverse(). Equality is exact float comparison
 * throughout, without a tolerance.
 */
#pragma once
// Plain geometry value types of the design space (y grows upwards, angles in degrees).
#include <algorithm>
#include <cmath>

namespace pe {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    static constexpr Vec2 zero() { return {0.f, 0.f}; }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// The origin is the corner with the smallest x and y as long as the size is not negative; nothing
// here normalises a negative width or height.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    /// Edges included.
    constexpr bool containsPoint(Vec2 p) const {
        // A rectangle of zero size still contains its own origin, while one with a negative width
        // or height contains no point.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Rectangles that only touch count as intersecting: x ranges 0 to 10 and 10 to 20 overlap
        // because 10 < 10 is false.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // (a, b) is where the unit x vector lands and (c, d) where the unit y vector lands; the
    // defaults leave points unchanged.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The transform that applies `first`, then this.
    constexpr AffineTransform operator*(const AffineTransform& first) const {
        // Order matters: translation(10, 0) * scale by 2 takes (1, 1) to (2, 2) and then (12, 2),
        // whereas the reverse product gives (22, 2).
        return {a * first.a + c * first.b,   b * first.a + d * first.b,
                a * first.c + c * first.d,   b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    AffineTransform inverse() const {
        const float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse;
        // callers get the identity and no sign of failure.
        if (det == 0.f) return identity();
        const float inv = 1.f / det;
        // With scale 2 and offset (10, 4), det is 4 and the result has scale 0.5 and offset (-5,
        // -2), so (12, 6) goes back to (1, 1).
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    /// Axis-aligned bounds of `r` under this transform.
    Rect applyToRect(const Rect& r) const {
        // All four corners are needed, since after a rotation any of them may be the outermost. A
        // quarter turn (a=0, b=1, c=-1, d=0) takes a 4 by 2 rectangle at the origin to x from -2
        // to 0 and y from 0 to 4.
        const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                           apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
        }
        // Built from minimum and extent, so a mirroring transform still yields a width and height
        // that are not negative.
        return {minX, minY, maxX - minX, maxY - minY};
    }
    constexpr bool operator==(const AffineTransform&) const = default;
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float degreesToRadians(float degrees) { return degrees * kPi / 180.f; }
constexpr float radiansToDegrees(float radians) { return radians * 180.f / kPi; }

}  // namespace pe
