#pragma once
// Builds a frame's draw list from the live scene: the renderers, skeletons and
// root canvases that are enabled on active objects, back to front:
//   - world renderers, SkeletonAnimations and camera canvases by sorting layer
//     index, order in layer, then z (farther from the camera first), then
//     creation order;
//   - overlay canvases after all of them, by sorting order, then creation;
//   - a canvas's graphics and SkeletonGraphics in hierarchy order; a
//     SkeletonGraphic's origin is its RectTransform's pivot, one skeleton unit
//     100 canvas units.
// A skeleton draws its slots' sprites in slot order, each in its slot colour.
// Renderers that interact with sprite masks are drawn in masked groups; a
// "visible inside" renderer with no mask affecting it is not drawn.

#include <memory>

#include "platform/engine/render/draw_command.h"
#include "platform/engine/render/look_cache.h"
#include "platform/engine/render/text_cache.h"

namespace engine {

class Camera;
class Engine;

// What the world camera shows and the target it is drawn to.
struct CameraView {
    // World rectangle on the target.
    Rect visible{-2.8125f, -5, 5.625f, 10};
    // Target pixels.
    Vec2 targetSize{1080, 1920};
    float z = -10;
    Color background = Color::black();
    // False when there is no camera: only canvases are drawn.
    bool hasCamera = true;

    static CameraView of(const Camera& camera, Vec2 targetSize);
    // World to target pixels (top-left origin, y down).
    Vec2 toTarget(Vec2 world) const;
};

class DrawListBuilder {
public:
    // `media` rasterises texts and must outlive the builder; null uses the engine's.
    explicit DrawListBuilder(MediaSource* media = nullptr) : texts_(media) {}

    // The frame's list. `time` (scaled seconds) goes to the renderers.
    DrawList build(const Engine& engine, const CameraView& view, double time = 0);
    // Call once per frame after the list is drawn: drops pictures gone unused.
    void endFrame();

    LookCache& looks() { return looks_; }
    TextCache& texts() { return texts_; }

private:
    LookCache looks_;
    TextCache texts_;
};

}  // namespace engine
