#pragma once
// Pictures of simple shapes, drawn in plain C++: anti-aliased by 4 × 4
// supersampling wherever an edge crosses a pixel, so the same shape always
// gives the same pixels. Sizes are in pixels; shape coordinates are y-up with
// the origin at the picture's bottom-left corner.

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/texture.h"

namespace engine {

enum class ShapeKind { Rect, RoundRect, Circle, Ellipse, Polygon };

// Largest side of a shape picture, in pixels.
inline constexpr int kMaxShapeSide = 4096;

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Rect;
    // Picture size for rect, roundRect and ellipse.
    float width = 0;
    float height = 0;
    // Circle: its radius (the picture is 2r × 2r). RoundRect: the corner radius.
    float radius = 0;
    // Polygon corners; the picture is their bounding box.
    std::vector<Vec2> points;
    Color fill = Color::white();
    // Drawn inside the edge, `outlineWidth` pixels wide, so the picture keeps its size.
    std::optional<Color> outline;
    float outlineWidth = 0;

    bool operator==(const ShapeDesc&) const = default;
};

// Size of the picture `rasteriseShape` makes for `shape` (each side 1..kMaxShapeSide).
void shapePictureSize(const ShapeDesc& shape, int& width, int& height);

// The shape on a transparent ground.
std::shared_ptr<Texture> rasteriseShape(const ShapeDesc& shape);

}  // namespace engine
