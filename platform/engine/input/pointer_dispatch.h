#pragma once
// Tells objects that the primary pointer pressed them.
//
// Every frame, right after Input has applied the frame's events (inside the
// Input phase, before any update), the dispatcher walks the pointer events of
// the frame in order:
//   - a press: the topmost collider under the press point (Physics2D's rule,
//     through the main camera) becomes the pressed collider, and its object
//     gets onMouseDown();
//   - a release, when something is pressed: onMouseUpAsButton() if the topmost
//     collider under the release point is still the pressed one, then
//     onMouseUp(); the pressed collider is forgotten.
// Then, if the pointer is still held after a press made in an earlier frame,
// the pressed object gets onMouseDrag() (once per frame, wherever the pointer is).
// A tap inside one frame thus gives down, up-as-button, up, and no drag.
//
// A call goes to every component of the collider's object that implements
// PointerHandler and is enabled on an active, living object at the moment of
// the call, in component order. Handlers may destroy or deactivate objects: the
// rest of the calls are skipped for components that stopped qualifying, and a
// pressed object that is gone gets no further calls.

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

namespace engine {

class Collider2D;
class Engine;

// Implemented by components that want to hear about presses on their object's collider.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onMouseDown() {}
    virtual void onMouseDrag() {}
    virtual void onMouseUp() {}
    virtual void onMouseUpAsButton() {}
};

class PointerDispatcher {
public:
    explicit PointerDispatcher(Engine& engine) : engine_(engine) {}

    // Installs the engine's dispatcher (and Input, if missing); later calls return it.
    static PointerDispatcher& install(Engine& engine);

    // The collider the current press began on, or null.
    Collider2D* pressed() const { return pressed_.get(); }

    // Runs one frame's dispatch; installed dispatchers are run by Input.
    void dispatch();

private:
    enum class Call { Down, Drag, Up, UpAsButton };
    Collider2D* hitAt(Vec2 screen) const;
    void send(GameObject& object, Call call);
    void release(Vec2 screen);

    Engine& engine_;
    Ref<Collider2D> pressed_;
    Ref<GameObject> pressedObject_;
};

}  // namespace engine
