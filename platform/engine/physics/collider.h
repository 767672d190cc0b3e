#pragma once
// Colliders: 2D shapes that the queries of Physics2D find, and a textured quad
// that 3D rays hit for a texture coordinate.
//
// Every shape lives in its object's local space and follows the object's world
// transform (position, z-rotation, scale, through the parents). A collider takes
// part in queries while it is alive, enabled and its object is active in the
// hierarchy. An object scaled to zero on an axis has an empty shape.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/physics/geometry.h"
#include "platform/engine/core/object.h"

namespace engine {

// Where a 2D ray meets a collider.
struct ShapeHit {
    Vec2 point{};
    Vec2 normal{};
    float distance = 0;
};

class Collider2D : public Component {
public:
    Collider2D();

    // Triggers are found by queries unless Physics2D is told otherwise.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on) { isTrigger_ = on; }
    // Shape centre relative to the object, local units.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset) {
        offset_ = offset;
        shapeChanged();
    }
    // The latest change stamp of the shape or of a transform that places it.
    std::uint64_t lastChange() const { return std::max(shapeChanged_, transform().lastChange()); }

    // Alive, enabled and on an object active in the hierarchy.
    bool takesPart() const { return isAlive() && isActiveAndEnabled(); }

    virtual bool overlapPoint(Vec2 world) const = 0;
    virtual bool overlapCircle(Vec2 center, float radius) const = 0;
    // First point of the shape along a ray with unit `direction`. An origin inside
    // the shape hits at distance 0 with the normal facing the ray.
    virtual std::optional<ShapeHit> raycast(Vec2 origin, Vec2 direction,
                                            float maxDistance) const = 0;
    // World axis-aligned box of the shape; z is the object's, with no depth.
    virtual Bounds bounds() const = 0;

    // Increases with every collider made: the "made later" of the draw-order rule.
    std::uint64_t creationIndex() const { return creationIndex_; }

protected:
    // Called by every setter that changes the shape.
    void shapeChanged() { shapeChanged_ = ChangeStamp::next(); }
    // Local-to-world of the shape, or nothing when the object is scaled flat.
    std::optional<Affine2> worldMatrix() const;
    Bounds boundsOf(std::span<const Vec2> worldPoints) const;
    // Shared by the polygon shapes: ray against the world outline.
    std::optional<ShapeHit> raycastPolygon(std::span<const Vec2> world, Vec2 origin, Vec2 direction,
                                           float maxDistance) const;

private:
    bool isTrigger_ = false;
    Vec2 offset_{};
    std::uint64_t shapeChanged_ = 0;
    std::uint64_t creationIndex_;
};

class BoxCollider2D final : public Collider2D {
public:
    // Full width and height, local units.
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) {
        size_ = size;
        shapeChanged();
    }

    // Corners in world space, counter-clockwise from the bottom left; nothing when flat.
    std::optional<std::array<Vec2, 4>> worldCorners() const;

    bool overlapPoint(Vec2 world) const override;
    bool overlapCircle(Vec2 center, float radius) const override;
    std::optional<ShapeHit> raycast(Vec2 origin, Vec2 direction, float maxDistance) const override;
    Bounds bounds() const override;

private:
    Vec2 size_{1, 1};
};

// A circle stays a circle under scale: its world radius is the local radius
// times the larger of the two scale magnitudes.
class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return radius_; }
    void setRadius(float radius) {
        radius_ = radius;
        shapeChanged();
    }

    Vec2 worldCenter() const;
    float worldRadius() const;

    bool overlapPoint(Vec2 world) const override;
    bool overlapCircle(Vec2 center, float radius) const override;
    std::optional<ShapeHit> raycast(Vec2 origin, Vec2 direction, float maxDistance) const override;
    Bounds bounds() const override;

private:
    struct WorldCircle {
        Vec2 center;
        float radius;
    };
    // Nothing when scaled flat or of no radius.
    std::optional<WorldCircle> worldCircle() const;
    float radius_ = 0.5f;
};

// One closed outline, concave allowed; fewer than three points make no shape.
class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points) {
        points_ = std::move(points);
        shapeChanged();
    }

    // Outline in world space (offset applied); empty when flat.
    std::vector<Vec2> worldPoints() const;

    bool overlapPoint(Vec2 world) const override;
    bool overlapCircle(Vec2 center, float radius) const override;
    std::optional<ShapeHit> raycast(Vec2 origin, Vec2 direction, float maxDistance) const override;
    Bounds bounds() const override;

private:
    std::vector<Vec2> points_;
};

// Where a 3D ray meets a quad.
struct QuadHit {
    Vec3 point{};
    float distance = 0;
    // 0..1 across the quad: (0, 0) at its local bottom-left corner, (1, 1) at the top right.
    Vec2 textureCoord{};
};

// A flat textured rectangle centred on its object, in the object's xy plane at
// the object's world z. Only rays cast with Physics2D::raycast(Ray) or
// raycast() here find it; the 2D queries do not.
class QuadCollider final : public Component {
public:
    QuadCollider();

    // Full width and height, local units (a unit quad by default).
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = size; }

    bool takesPart() const { return isAlive() && isActiveAndEnabled(); }
    // Either face is hit; a ray parallel to the quad misses.
    std::optional<QuadHit> raycast(const Ray& ray, float maxDistance) const;
    Bounds bounds() const;
    std::uint64_t creationIndex() const { return creationIndex_; }

private:
    Vec2 size_{1, 1};
    std::uint64_t creationIndex_;
};

}  // namespace engine
