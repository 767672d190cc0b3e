/*
 * Keeps a moving object's recent positions and turns them into a strip that fades from start to
 * end style. sample() stores the time and head that appendGeometry() reads, so it must run first
 * in a frame.
 */
#include "platform/engine/render/trail_renderer.h"

namespace engine {

void TrailRenderer::sample(double now) {
    now_ = now;
    while (!points_.empty() && now - points_.front().born > time_) points_.pop_front();
    Vec2 at = transform().position().xy();
    head_ = at;
    hasHead_ = emitting_;
    if (!emitting_) return;
    // The distance is taken from the last kept point, so slow motion adds up: at spacing 0.1,
    // steps of 0.04 keep a point on the third.
    if (points_.empty() || Vec2::distance(points_.back().position, at) >= minVertexDistance_)
        points_.push_back({at, now});
}

void TrailRenderer::appendGeometry(std::vector<TriangleBatch>& out, RenderContext&) const {
    if (points_.empty()) return;
    std::vector<StripPoint> strip;
    strip.reserve(points_.size() + 1);
    auto add = [&](Vec2 p, double born) {
        // Age 0 at the object, 1 when the point is about to go.
        float age = time_ > 0 ? clamp01(static_cast<float>((now_ - born) / time_)) : 0;
        strip.push_back({p, lerp(startWidth_, endWidth_, age), Color::lerp(startColor_, endColor_, age)});
    };
    for (const Point& p : points_) add(p.position, p.born);
    // The strip reaches the object even between kept points.
    if (hasHead_ && Vec2::distance(points_.back().position, head_) > 1e-6f) add(head_, now_);
    appendStrip(out, strip, material(), textureMode_);
}

}  // namespace engine
