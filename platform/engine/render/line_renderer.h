#pragma once
// A polyline drawn as a strip: its width and colour run from the start values
// at the first point to the end values at the last. Points are world positions,
// or positions in the object's space when useWorldSpace is off.

#include <vector>

#include "platform/engine/render/renderer.h"
#include "platform/engine/render/strip.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(points_.size()); }
    // New points start at the origin; dropping points keeps the first ones.
    void setPositionCount(int count) { points_.resize(static_cast<std::size_t>(std::max(count, 0))); }
    // `index` must be below the position count.
    Vec3 position(int index) const;
    void setPosition(int index, Vec3 p);
    const std::vector<Vec3>& positions() const { return points_; }
    void setPositions(std::vector<Vec3> points) { points_ = std::move(points); }

    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool on) { useWorldSpace_ = on; }
    // World units.
    float startWidth() const { return startWidth_; }
    void setStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void setEndWidth(float w) { endWidth_ = w; }
    void setWidth(float w) { startWidth_ = endWidth_ = w; }
    Color startColor() const { return startColor_; }
    void setStartColor(Color c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void setEndColor(Color c) { endColor_ = c; }
    LineTextureMode textureMode() const { return textureMode_; }
    void setTextureMode(LineTextureMode mode) { textureMode_ = mode; }

    // The points in world space.
    std::vector<Vec2> worldPoints() const;

    void appendGeometry(std::vector<TriangleBatch>& out, RenderContext& context) const override;

private:
    std::vector<Vec3> points_;
    bool useWorldSpace_ = true;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    LineTextureMode textureMode_ = LineTextureMode::Stretch;
};

}  // namespace engine
