#include "platform/engine/physics/geometry.h"

#include <cmath>

namespace engine::geometry {

namespace {

// Slack for edge tests, in world units squared: float noise on a point that
// sits exactly on an edge must not flip it outside.
constexpr float kEdgeSlackSq = 1e-10f;

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Whether p lies within `reach` of the polygon's bounding box: a cheap reject
// for the exact edge tests, which most shapes of a scene fail.
bool nearBox(std::span<const Vec2> polygon, Vec2 p, float reach) {
    Vec2 lo = polygon[0], hi = polygon[0];
    for (Vec2 q : polygon) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    return dx * dx + dy * dy <= reach * reach + kEdgeSlackSq;
}

}  // namespace

float segmentDistanceSquared(Vec2 a, Vec2 b, Vec2 p) {
    Vec2 ab = b - a;
    float len2 = ab.sqrLength();
    float t = len2 > 0 ? std::clamp(Vec2::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).sqrLength();
}

bool polygonContains(std::span<const Vec2> polygon, Vec2 p) {
    const std::size_t n = polygon.size();
    if (n < 3 || !nearBox(polygon, p, 0)) return false;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = polygon[j], b = polygon[i];
        if (segmentDistanceSquared(a, b, p) <= kEdgeSlackSq) return true;
        // Half-open rule on y so a vertex shared by two edges is counted once.
        if ((b.y > p.y) != (a.y > p.y)) {
            float xCross = b.x + (p.y - b.y) * (a.x - b.x) / (a.y - b.y);
            if (p.x < xCross) inside = !inside;
        }
    }
    return inside;
}

bool polygonOverlapsCircle(std::span<const Vec2> polygon, Vec2 center, float radius) {
    if (polygon.size() < 3 || radius < 0 || !nearBox(polygon, center, radius)) return false;
    if (polygonContains(polygon, center)) return true;
    const float r2 = radius * radius;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        if (segmentDistanceSquared(polygon[j], polygon[i], center) <= r2 + kEdgeSlackSq)
            return true;
    }
    return false;
}

std::optional<RayCrossing> rayPolygonOutline(Vec2 origin, Vec2 direction, float maxDistance,
                                             std::span<const Vec2> polygon) {
    if (polygon.size() < 3) return std::nullopt;
    std::optional<RayCrossing> best;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        Vec2 a = polygon[j], b = polygon[i];
        Vec2 edge = b - a;
        float denom = cross(direction, edge);
        if (std::fabs(denom) < 1e-12f) continue;  // parallel: grazing counts as no crossing
        Vec2 ao = a - origin;
        float t = cross(ao, edge) / denom;       // along the ray
        float s = cross(ao, direction) / denom;  // along the edge
        if (t < 0 || t > maxDistance || s < 0 || s > 1) continue;
        if (best && best->distance <= t) continue;
        Vec2 normal = Vec2{edge.y, -edge.x}.normalized();
        if (Vec2::dot(normal, direction) > 0) normal = -normal;
        best = RayCrossing{t, normal};
    }
    return best;
}

std::optional<RayCrossing> rayCircleOutline(Vec2 origin, Vec2 direction, float maxDistance,
                                            Vec2 center, float radius) {
    if (radius <= 0) return std::nullopt;
    Vec2 oc = origin - center;
    float b = Vec2::dot(oc, direction);
    float c = oc.sqrLength() - radius * radius;
    float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    float root = std::sqrt(disc);
    float t = -b - root;
    if (t < 0) t = -b + root;  // origin inside: the exit point
    if (t < 0 || t > maxDistance) return std::nullopt;
    Vec2 normal = (origin + direction * t - center).normalized();
    if (Vec2::dot(normal, direction) > 0) normal = -normal;
    return RayCrossing{t, normal};
}

}  // namespace engine::geometry
