/*
 * Places local shapes in the world on demand and answers point, circle and ray tests against them.
 * The 2D shapes build their corners, circle or points through worldMatrix for each call and cache
 * nothing, so a result reflects the transform at that moment. A flat transform leaves no shape,
 * which the tests treat as a miss, while the 2D bounds shrink to a point. The quad works the other
 * way round, taking the ray's hit point back into local space to find its texture coordinate.
 */
#include "platform/engine/physics/collider.h"

#include <cmath>

namespace engine {

namespace {

// Shared by every collider kind so that 2D and 3D colliders order alike.
// Main thread only, like all object creation.
std::uint64_t nextCreationIndex() {
    // The first index given out is 1.
    static std::uint64_t next = 0;
    return ++next;
}

// Below this the transform has squashed the plane to a line or a point.
constexpr float kFlatDeterminant = 1e-12f;

}  // namespace

// ---------------------------------------------------------------- Collider2D

Collider2D::Collider2D() : creationIndex_(nextCreationIndex()) {}

std::optional<Affine2> Collider2D::worldMatrix() const {
    Affine2 m = transform().localToWorld();
    // The determinant is the signed area scale: 6 for a scale of (2, 3), 0 for (0, 3). The
    // absolute value lets mirrored objects through, whose determinant is negative.
    if (std::fabs(m.a * m.d - m.b * m.c) < kFlatDeterminant) return std::nullopt;
    return m;
}

Bounds Collider2D::boundsOf(std::span<const Vec2> worldPoints) const {
    const float z = transform().position().z;
    if (worldPoints.empty()) {
        // An empty shape still gets a box, of no size at the object's position, so the broad phase
        // can keep it in the tree like the others.
        Vec3 p = transform().position();
        return {p, {}};
    }
    Vec2 lo = worldPoints[0], hi = worldPoints[0];
    for (Vec2 p : worldPoints) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Bounds::fromMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
}

std::optional<ShapeHit> Collider2D::raycastPolygon(std::span<const Vec2> world, Vec2 origin,
                                                   Vec2 direction, float maxDistance) const {
    if (world.size() < 3) return std::nullopt;
    // Must come before the outline test, which from an inside origin would report the edge where
    // the ray leaves. Points on an edge count as inside.
    if (geometry::polygonContains(world, origin)) return ShapeHit{origin, -direction, 0};
    auto crossing = geometry::rayPolygonOutline(origin, direction, maxDistance, world);
    if (!crossing) return std::nullopt;
    return ShapeHit{origin + direction * crossing->distance, crossing->normal, crossing->distance};
}

// ---------------------------------------------------------------- BoxCollider2D

std::optional<std::array<Vec2, 4>> BoxCollider2D::worldCorners() const {
    auto m = worldMatrix();
    if (!m) return std::nullopt;
    // Size (2, 1) with offset (3, 0) spans (2, -0.5) to (4, 0.5) before the matrix is applied, so
    // the offset scales and turns with the object.
    Vec2 h = size_ * 0.5f, o = offset();
    return std::array<Vec2, 4>{m->apply({o.x - h.x, o.y - h.y}), m->apply({o.x + h.x, o.y - h.y}),
                               m->apply({o.x + h.x, o.y + h.y}), m->apply({o.x - h.x, o.y + h.y})};
}

bool BoxCollider2D::overlapPoint(Vec2 world) const {
    auto c = worldCorners();
    return c && geometry::polygonContains(*c, world);
}

bool BoxCollider2D::overlapCircle(Vec2 center, float radius) const {
    auto c = worldCorners();
    return c && geometry::polygonOverlapsCircle(*c, center, radius);
}

std::optional<ShapeHit> BoxCollider2D::raycast(Vec2 origin, Vec2 direction,
                                               float maxDistance) const {
    auto c = worldCorners();
    if (!c) return std::nullopt;
    return raycastPolygon(*c, origin, direction, maxDistance);
}

Bounds BoxCollider2D::bounds() const {
    auto c = worldCorners();
    if (!c) return boundsOf({});
    return boundsOf(*c);
}

// ---------------------------------------------------------------- CircleCollider2D

std::optional<CircleCollider2D::WorldCircle> CircleCollider2D::worldCircle() const {
    auto m = worldMatrix();
    if (!m) return std::nullopt;
    // The lengths of the matrix columns are the world scale of each local axis.
    float sx = std::sqrt(m->a * m->a + m->b * m->b);
    float sy = std::sqrt(m->c * m->c + m->d * m->d);
    // Column lengths carry no sign, so a radius of 0.5 under a scale of (2, -3) gives 0.5 * 3 =
    // 1.5.
    float r = radius_ * std::max(sx, sy);
    if (r <= 0) return std::nullopt;
    return WorldCircle{m->apply(offset()), r};
}

Vec2 CircleCollider2D::worldCenter() const {
    // Does not go through worldCircle, so a centre exists even when the circle is flat or has no
    // radius; bounds relies on this.
    return transform().transformPoint(offset());
}

float CircleCollider2D::worldRadius() const {
    auto c = worldCircle();
    return c ? c->radius : 0;
}

bool CircleCollider2D::overlapPoint(Vec2 world) const {
    auto c = worldCircle();
    return c && (world - c->center).sqrLength() <= c->radius * c->radius;
}

bool CircleCollider2D::overlapCircle(Vec2 center, float radius) const {
    auto c = worldCircle();
    // A negative radius has to be refused before squaring: 1 + -3 gives a reach of -2, whose
    // square 4 would accept a centre 1.5 away.
    if (!c || radius < 0) return false;
    float reach = c->radius + radius;
    return (center - c->center).sqrLength() <= reach * reach;
}

std::optional<ShapeHit> CircleCollider2D::raycast(Vec2 origin, Vec2 direction,
                                                  float maxDistance) const {
    auto circle = worldCircle();
    if (!circle) return std::nullopt;
    Vec2 c = circle->center;
    float r = circle->radius;
    // From inside, rayCircleOutline would give the exit point, so this case is answered first; the
    // rim counts as inside.
    if ((origin - c).sqrLength() <= r * r) return ShapeHit{origin, -direction, 0};
    auto crossing = geometry::rayCircleOutline(origin, direction, maxDistance, c, r);
    if (!crossing) return std::nullopt;
    return ShapeHit{origin + direction * crossing->distance, crossing->normal, crossing->distance};
}

Bounds CircleCollider2D::bounds() const {
    float r = worldRadius();
    Vec2 c = worldCenter();
    float z = transform().position().z;
    return {{c.x, c.y, z}, {2 * r, 2 * r, 0}};
}

// ---------------------------------------------------------------- PolygonCollider2D

std::vector<Vec2> PolygonCollider2D::worldPoints() const {
    std::vector<Vec2> out;
    auto m = worldMatrix();
    // The empty result needs no check in the callers, since the polygon tests refuse fewer than
    // three points and boundsOf handles none.
    if (!m || points_.size() < 3) return out;
    out.reserve(points_.size());
    for (Vec2 p : points_) out.push_back(m->apply(p + offset()));
    return out;
}

bool PolygonCollider2D::overlapPoint(Vec2 world) const {
    return geometry::polygonContains(worldPoints(), world);
}

bool PolygonCollider2D::overlapCircle(Vec2 center, float radius) const {
    return geometry::polygonOverlapsCircle(worldPoints(), center, radius);
}

std::optional<ShapeHit> PolygonCollider2D::raycast(Vec2 origin, Vec2 direction,
                                                   float maxDistance) const {
    return raycastPolygon(worldPoints(), origin, direction, maxDistance);
}

Bounds PolygonCollider2D::bounds() const {
    return boundsOf(worldPoints());
}

// ---------------------------------------------------------------- QuadCollider

QuadCollider::QuadCollider() : creationIndex_(nextCreationIndex()) {}

std::optional<QuadHit> QuadCollider::raycast(const Ray& ray, float maxDistance) const {
    const float z = transform().position().z;
    // Also keeps the division below away from zero. The sign of the direction is ignored, so both
    // faces can be hit.
    if (std::fabs(ray.direction.z) < 1e-9f) return std::nullopt;
    // With the quad at z = 0, a ray from z = -10 with direction z = 1 gives t = 10; a negative t
    // means the plane lies behind the origin.
    float t = (z - ray.origin.z) / ray.direction.z;
    if (t < 0 || t > maxDistance) return std::nullopt;
    Vec3 p = ray.at(t);
    Affine2 m = transform().localToWorld();
    // The matrix is inverted below, which a flat transform does not allow.
    if (std::fabs(m.a * m.d - m.b * m.c) < kFlatDeterminant) return std::nullopt;
    if (size_.x <= 0 || size_.y <= 0) return std::nullopt;
    Vec2 local = m.inverse().apply(p.xy());
    // Local space is centred on the quad, so half is added: with size (2, 1), the local point
    // (0.5, 0) becomes (0.75, 0.5).
    Vec2 uv{local.x / size_.x + 0.5f, local.y / size_.y + 0.5f};
    // A hair of slack so that a ray through an exact corner still hits it.
    constexpr float kSlack = 1e-5f;
    if (uv.x < -kSlack || uv.x > 1 + kSlack || uv.y < -kSlack || uv.y > 1 + kSlack)
        return std::nullopt;
    // Brings hits accepted through the slack back into 0..1.
    uv = {clamp01(uv.x), clamp01(uv.y)};
    return QuadHit{{p.x, p.y, z}, t, uv};
}

Bounds QuadCollider::bounds() const {
    Affine2 m = transform().localToWorld();
    Vec2 h = size_ * 0.5f;
    std::array<Vec2, 4> c{m.apply({-h.x, -h.y}), m.apply({h.x, -h.y}), m.apply({h.x, h.y}),
                          m.apply({-h.x, h.y})};
    float z = transform().position().z;
    // Starts from a real corner with no size, so that the box does not take in the world origin.
    // Only the forward matrix is used, so a flat quad needs no special case.
    Bounds b{{c[0].x, c[0].y, z}, {}};
    for (Vec2 p : c) b.encapsulate({p.x, p.y, z});
    return b;
}

}  // namespace engine
