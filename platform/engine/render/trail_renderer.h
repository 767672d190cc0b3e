#pragma once
// A trail behind a moving object: the object's recent world positions, each
// kept for `time` seconds of scaled game time. The newest point (at the
// object) has the start width and colour, the oldest the end ones. The render
// system samples the position once per frame, after movement and tweens.

#include <deque>

#include "platform/engine/render/renderer.h"
#include "platform/engine/render/strip.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    // Seconds a point lives.
    float time() const { return time_; }
    void setTime(float seconds) { time_ = seconds; }
    // World units the object must move before a new point is kept.
    float minVertexDistance() const { return minVertexDistance_; }
    void setMinVertexDistance(float d) { minVertexDistance_ = d; }
    float startWidth() const { return startWidth_; }
    void setStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void setEndWidth(float w) { endWidth_ = w; }
    void setWidth(float w) { startWidth_ = endWidth_ = w; }
    Color startColor() const { return startColor_; }
    void setStartColor(Color c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void setEndColor(Color c) { endColor_ = c; }
    // When off, no new points are kept (old ones still age away).
    bool emitting() const { return emitting_; }
    void setEmitting(bool on) { emitting_ = on; }
    LineTextureMode textureMode() const { return textureMode_; }
    void setTextureMode(LineTextureMode mode) { textureMode_ = mode; }

    // Forgets every point: the trail starts again from where the object is next.
    void Clear() { points_.clear(); }
    // Points kept now, oldest first.
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec2 position(int index) const { return points_.at(static_cast<std::size_t>(index)).position; }

    // Render system use: records the object's position at `now` (scaled seconds)
    // and drops points older than `time`.
    void sample(double now);

    void appendGeometry(std::vector<TriangleBatch>& out, RenderContext& context) const override;

private:
    struct Point {
        Vec2 position;
        double born;
    };
    std::deque<Point> points_;
    Vec2 head_{};
    double now_ = 0;
    bool hasHead_ = false;
    float time_ = 5;
    float minVertexDistance_ = 0.1f;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    bool emitting_ = true;
    LineTextureMode textureMode_ = LineTextureMode::Stretch;
};

}  // namespace engine
