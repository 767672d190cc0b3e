#pragma once
// Triangles for a polyline of varying width and colour (lines and trails).

#include <vector>

#include "platform/engine/render/draw_command.h"
#include "platform/engine/render/material.h"

namespace engine {

// How a strip's texture runs along it: stretched once over the whole length,
// or one repeat per world unit (the material's texture scale sets the rate).
enum class LineTextureMode { Stretch, Tile };

struct StripPoint {
    Vec2 position;  // world units
    float width = 0;
    Color color;
};

// Appends the strip's triangles. Texture coordinates follow the material's
// scale and offset; a repeating texture is cut where each repeat ends, so the
// coordinates stay within 0..1.
void appendStrip(std::vector<TriangleBatch>& out, const std::vector<StripPoint>& points, const Material& material,
                 LineTextureMode mode);

}  // namespace engine
