/*
 * Turns the pointer events Input accepted into calls on PointerHandler components. Input's
 * `updated` event runs dispatch(), which finds colliders through hitAt() and delivers calls
 * through send(). The pressed collider and its object are remembered between frames, linking a
 * press to its later drags and release.
 */
#include "platform/engine/input/pointer_dispatch.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics.h"

namespace engine {

PointerDispatcher& PointerDispatcher::install(Engine& engine) {
    if (PointerDispatcher* existing = engine.service<PointerDispatcher>()) return *existing;
    // Input must exist first, because the dispatcher runs from its `updated` event.
    Input& input = Input::install(engine);
    auto made = std::make_shared<PointerDispatcher>(engine);
    engine.setService<PointerDispatcher>(made);
    std::weak_ptr<PointerDispatcher> weak = made;
    input.updated.subscribe([weak] {
        if (auto d = weak.lock()) d->dispatch();
    });
    return *made;
}

// Null without a main camera, so presses then hit nothing.
Collider2D* PointerDispatcher::hitAt(Vec2 screen) const {
    Camera* camera = Camera::main(engine_);
    if (!camera) return nullptr;
    return Physics2D::of(engine_).overlapPoint(camera->screenToWorld(Vec3{screen}).xy());
}

void PointerDispatcher::send(GameObject& object, Call call) {
    // Handlers may add, remove or switch off components of this very object.
    std::vector<std::pair<Ref<Component>, PointerHandler*>> targets;
    // Targets are gathered before any call, so handlers can change the component list without
    // disturbing the loop. The handler pointer is used only after its Ref shows the component is
    // still there.
    for (const auto& c : object.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) targets.emplace_back(c.get(), h);
    for (auto& [ref, handler] : targets) {
        Component* c = ref.get();
        if (!c || !c->isAlive() || !c->isActiveAndEnabled()) continue;
        switch (call) {
            case Call::Down:
                handler->onMouseDown();
                break;
            case Call::Drag:
                handler->onMouseDrag();
                break;
            case Call::Up:
                handler->onMouseUp();
                break;
            case Call::UpAsButton:
                handler->onMouseUpAsButton();
                break;
        }
    }
}

void PointerDispatcher::release(Vec2 screen) {
    GameObject* object = pressedObject_.get();
    Collider2D* collider = pressed_.get();
    // Forget the press first, so a handler that looks sees it over.
    pressedObject_.reset();
    pressed_.reset();
    if (!object || !object->isAlive()) return;
    // If the collider is gone or no longer takes part, the object still gets Up, but not
    // UpAsButton.
    bool asButton = collider && collider->takesPart() && hitAt(screen) == collider;
    // The UpAsButton handler may destroy the object, so it is fetched again through the Ref before
    // Up is sent.
    Ref<GameObject> guard(object);
    if (asButton) send(*object, Call::UpAsButton);
    if (GameObject* still = guard.get()) send(*still, Call::Up);
}

void PointerDispatcher::dispatch() {
    Input* input = engine_.service<Input>();
    if (!input) return;
    // Copied: a handler that runs Input::update (tests do) rewrites the list.
    const std::vector<InputEvent> events = input->frameEvents();
    for (const InputEvent& e : events) {
        if (e.type == InputEventType::PointerDown) {
            // Cleared before the hit test, so a press on empty space leaves nothing for the later
            // release or drag to reach.
            pressedObject_.reset();
            pressed_.reset();
            if (Collider2D* hit = hitAt(e.position)) {
                pressed_ = hit;
                // Kept apart from the collider, so drags and the release can still reach the
                // object after its collider is removed.
                pressedObject_ = &hit->gameObject();
                send(hit->gameObject(), Call::Down);
            }
        } else if (e.type == InputEventType::PointerUp) {
            release(e.position);
        }
    }
    // Pressed in frame 5 and held, the object gets its first drag in frame 6. A release and new
    // press within one frame also give no drag in that frame.
    if (input->pointerHeld() && !input->pointerWentDown()) {
        if (GameObject* object = pressedObject_.get(); object && object->isAlive())
            send(*object, Call::Drag);
    }
}

}  // namespace engine
