#pragma once
// Press and release edges of the UI control an element belongs to (the
// Selectable on the element or the nearest one above it, as the UI event pass
// picks it). Polled once per frame from the element's update, after the UI
// pass has run; a press that begins and ends within one frame gives no edge.

#include "platform/engine/core/object.h"

class UiPressWatcher {
public:
    enum class Edge { None, Down, Up };

    Edge poll(const engine::GameObject& element);
    bool pressed() const { return pressed_; }

private:
    bool pressed_ = false;
};
