#pragma once
// Drawing, once per frame in the Render phase (after update, routines, late
// update and tweens, so everything has moved): trails record their objects'
// positions, grids are laid out, the draw list is built through the main
// camera and handed to the backend. Without a backend (headless runs) the
// list is not built, but trails and layout still run, so that a run plays the
// same with and without drawing.
//
// install() also gives Physics2D the renderers' draw order, so that collider
// queries pick what is drawn on top.

#include <memory>

#include "platform/engine/render/draw_command.h"
#include "platform/engine/draw_list/draw_list_builder.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace engine {

class RenderSystem {
public:
    explicit RenderSystem(Engine& engine) : engine_(engine) {}
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The engine's render system: made and hooked into the Render phase on the
    // first call; later calls return it.
    static RenderSystem& install(Engine& engine);

    // Draws every frame's list from now on; null stops drawing.
    void setBackend(std::shared_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    RenderBackend* backend() const { return backend_.get(); }

    // The target's size in pixels (the logical screen, 1080 × 1920 unless set).
    Vec2 targetSize() const;

    // The list the main camera would show now (a black, empty world without one).
    DrawList buildNow();
    // One Render phase: what the hook runs.
    void renderFrame();

    DrawListBuilder& builder() { return builder_; }

private:
    Engine& engine_;
    std::shared_ptr<RenderBackend> backend_;
    DrawListBuilder builder_;
};

// The sorting layer index and order of an object's renderer, in the form the
// collider queries take.
DrawOrder drawOrderForColliders(const GameObject& object);

}  // namespace engine
