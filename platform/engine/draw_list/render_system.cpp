/*
 * A Render-phase hook calls renderFrame() on the one RenderSystem kept as the engine's service.
 * Each frame samples live, enabled trails, lays out grids and, when a backend is set, hands it the
 * list from buildNow(). Trail samples and the list take their time from the same engine clock.
 */
#include "platform/engine/draw_list/render_system.h"

#include "platform/engine/render/camera.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/trail_renderer.h"
#include "platform/engine/ui/ui_grid_layout.h"

namespace engine {

DrawOrder drawOrderForColliders(const GameObject& object) {
    RendererOrder o = rendererOrderOf(object);
    return {o.sortingLayer, o.orderInLayer};
}

RenderSystem& RenderSystem::install(Engine& engine) {
    if (auto* existing = engine.service<RenderSystem>()) return *existing;
    auto made = std::make_shared<RenderSystem>(engine);
    engine.setService<RenderSystem>(made);
    // The hook holds only a weak pointer, so it does not keep the system alive and does nothing
    // once the system is gone.
    std::weak_ptr<RenderSystem> weak = made;
    engine.addHook(FramePhase::Render, [weak] {
        if (auto r = weak.lock()) r->renderFrame();
    });
    Physics2D::of(engine).setDrawOrderProvider(drawOrderForColliders);
    return *made;
}

Vec2 RenderSystem::targetSize() const {
    Screen& s = Screen::of(engine_);
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

// Does not call endFrame(), so building an extra list outside renderFrame() does not end a frame
// for the builder's caches.
DrawList RenderSystem::buildNow() {
    Vec2 size = targetSize();
    CameraView view;
    view.targetSize = size;
    if (Camera* cam = Camera::main(engine_)) {
        view = CameraView::of(*cam, size);
    } else {
        view.hasCamera = false;
    }
    DrawList list = builder_.build(engine_, view, engine_.time().timeAsDouble());
    return list;
}

void RenderSystem::renderFrame() {
    double now = engine_.time().timeAsDouble();
    for (TrailRenderer* t : engine_.findObjectsOfType<TrailRenderer>())
        if (t->isAlive() && t->enabled()) t->sample(now);
    // Runs before the backend check and before the list is built, so the list is built from this
    // frame's layout.
    GridLayout::applyAll(engine_, targetSize());
    if (!backend_) return;
    DrawList list = buildNow();
    backend_->draw(list);
    builder_.endFrame();
}

}  // namespace engine
