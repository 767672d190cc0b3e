#pragma once
// Relays a press on this object's collider to an asset-wired callback list.

#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/object.h"
#include "platform/engine/input/pointer_dispatch.h"

namespace mouse_event_detail {
// Takes the press notification under another name, so that MouseEvent can
// keep the name onMouseDown for its callback list.
class PressRelay : public engine::Component, public engine::PointerHandler {
protected:
    void onMouseDown() final { pressed(); }
    virtual void pressed() = 0;
};
}  // namespace mouse_event_detail

class MouseEvent : public mouse_event_detail::PressRelay {
public:
    // Run, in order, each time the pointer goes down on this object's collider.
    engine::CallbackList onMouseDown;

    std::string typeName() const override { return "MouseEvent"; }

protected:
    void pressed() override { onMouseDown.invoke(); }
};
