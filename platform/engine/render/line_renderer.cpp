/*
 * Turns the stored points into one strip: they are brought to world space as 2D points, each gets
 * a width and colour by its share of the line's whole length, and appendStrip() adds the
 * triangles.
 */
#include "platform/engine/render/line_renderer.h"

#include <cassert>

namespace engine {

Vec3 LineRenderer::position(int index) const {
    assert(index >= 0 && index < positionCount());
    // Holds where assert is compiled out: a bad index then reads as a default Vec3, and in
    // setPosition() changes nothing.
    if (index < 0 || index >= positionCount()) return {};
    return points_[static_cast<std::size_t>(index)];
}

void LineRenderer::setPosition(int index, Vec3 p) {
    assert(index >= 0 && index < positionCount());
    if (index < 0 || index >= positionCount()) return;
    points_[static_cast<std::size_t>(index)] = p;
}

std::vector<Vec2> LineRenderer::worldPoints() const {
    std::vector<Vec2> out;
    out.reserve(points_.size());
    Affine2 m = useWorldSpace_ ? Affine2{} : transform().localToWorld();
    for (const Vec3& p : points_) out.push_back(m.apply(p.xy()));
    return out;
}

void LineRenderer::appendGeometry(std::vector<TriangleBatch>& out, RenderContext&) const {
    auto world = worldPoints();
    if (world.size() < 2) return;
    std::vector<float> along(world.size(), 0);
    // Distance run up to each point: x = 0, 1, 4 gives 0, 1, 4, so the middle point sits at t =
    // 0.25, not 0.5.
    for (std::size_t i = 1; i < world.size(); ++i) along[i] = along[i - 1] + Vec2::distance(world[i - 1], world[i]);
    const float total = along.back();
    std::vector<StripPoint> strip;
    strip.reserve(world.size());
    for (std::size_t i = 0; i < world.size(); ++i) {
        // When all points coincide the total is 0; t then stays 0 instead of dividing by it.
        float t = total > 0 ? along[i] / total : 0;
        strip.push_back({world[i], lerp(startWidth_, endWidth_, t), Color::lerp(startColor_, endColor_, t)});
    }
    appendStrip(out, strip, material(), textureMode_);
}

}  // namespace engine
