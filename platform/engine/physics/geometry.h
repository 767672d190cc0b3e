#pragma once
// Geometry shared by colliders and cameras: axis-aligned boxes, rays and the
// shape tests the 2D queries are built on. All tests are inclusive: a point on
// an edge is inside, a circle touching an edge overlaps.

#include <optional>
#include <span>

#include "platform/engine/core/math.h"

namespace engine {

// Axis-aligned box given by its centre and full size, in world units.
struct Bounds {
    Vec3 center{};
    Vec3 size{};

    constexpr Vec3 extents() const { return size * 0.5f; }
    constexpr Vec3 min() const { return center - extents(); }
    constexpr Vec3 max() const { return center + extents(); }
    // Inclusive on every face.
    constexpr bool contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    constexpr bool intersects(const Bounds& o) const {
        Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z &&
               b0.z <= a1.z;
    }
    // Grows the box to hold p.
    void encapsulate(Vec3 p) {
        Vec3 lo = min(), hi = max();
        *this = fromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                           {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    static constexpr Bounds fromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
    constexpr bool operator==(const Bounds&) const = default;
};

// A half-line; `direction` has unit length.
struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};
    constexpr Vec3 at(float distance) const { return origin + direction * distance; }
};

namespace geometry {

// Squared distance from p to the segment ab (a point when a == b).
float segmentDistanceSquared(Vec2 a, Vec2 b, Vec2 p);

// Whether p lies in the filled polygon (even-odd rule, so concave and
// self-touching outlines work); points on an edge are inside. Fewer than three
// points make an empty polygon.
bool polygonContains(std::span<const Vec2> polygon, Vec2 p);

// Whether a circle touches the filled polygon.
bool polygonOverlapsCircle(std::span<const Vec2> polygon, Vec2 center, float radius);

// A ray's first crossing of a shape: distance from the origin and the surface
// normal there (facing the ray). `direction` has unit length.
struct RayCrossing {
    float distance = 0;
    Vec2 normal{};
};
// Crossings of the polygon's outline only; the caller decides about an origin inside.
std::optional<RayCrossing> rayPolygonOutline(Vec2 origin, Vec2 direction, float maxDistance,
                                             std::span<const Vec2> polygon);
std::optional<RayCrossing> rayCircleOutline(Vec2 origin, Vec2 direction, float maxDistance,
                                            Vec2 center, float radius);

}  // namespace geometry
}  // namespace engine
