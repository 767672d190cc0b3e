#pragma once
// The backend-neutral draw list of one frame: what to clear to and a sequence
// of commands, drawn in order. Positions are target pixels with the origin at
// the top-left corner and y growing downwards (what raster backends use);
// texture coordinates always lie in 0..1 (v from the top row), so a backend
// needs no wrapping mode. Colours are straight (not premultiplied) and
// multiply the texture.

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/texture.h"

namespace engine {

struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

// Triangles, three vertices each, with one texture (none: plain colour).
struct TriangleBatch {
    std::shared_ptr<Texture> texture;
    std::vector<Vertex> vertices;
};

// How a renderer meets sprite masks.
enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

enum class DrawCommandKind {
    Triangles,
    // Starts a masked group: `mask` holds the shapes whose alpha is the mask.
    // Every command up to the matching MaskEnd is drawn only inside (or only
    // outside) it. Groups do not nest.
    MaskBegin,
    MaskEnd,
};

struct DrawCommand {
    DrawCommandKind kind = DrawCommandKind::Triangles;
    // Triangles: what to draw.
    TriangleBatch batch;
    // Triangles: draw only inside this rectangle of target pixels.
    std::optional<IntRect> clip;
    // MaskBegin: which side of the mask stays visible, the mask shapes and the
    // alpha (0..1) above which a mask pixel counts as inside.
    MaskInteraction maskMode = MaskInteraction::None;
    std::vector<TriangleBatch> mask;
    float alphaCutoff = 0.2f;
};

struct DrawList {
    int width = 0;
    int height = 0;
    Color clearColor = Color::black();
    std::vector<DrawCommand> commands;
};

// Something that draws the frame's list (the SDL drawer, a test recorder).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void draw(const DrawList& list) = 0;
};

}  // namespace engine
