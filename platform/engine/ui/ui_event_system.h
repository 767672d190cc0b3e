#pragma once
// The UI event pass: turns the primary pointer into presses, clicks and
// scroll drags of UI controls. It runs once per frame right after the input
// state for the frame is set (in the Input phase), so the frame's update pass
// already sees the clicks' effects, and it runs before any update.
//
// A press goes to the control nearest above the topmost graphic under the
// pointer (nothing when that graphic has no control above it); the release
// clicks it when the topmost graphic under the release leads to the same
// control. A press inside a scroll view that moves more than dragThreshold
// pixels becomes a drag of its content, and the pressed control gets no click.

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"

namespace engine {

class Engine;
class Selectable;
class ScrollView;

// Whether the engine's primary pointer is over a UI element on the UI layer now.
bool isPointerOverUiElement(Engine& engine);

// The pointer as the UI pass reads it, screen pixels with y up.
struct PointerFrame {
    bool wentDown = false;
    bool held = false;
    bool wentUp = false;
    Vec2 position;
    // Where the press began (differs from position for a tap within one frame).
    Vec2 pressPosition;
};

class UiEventSystem {
public:
    explicit UiEventSystem(Engine& engine) : engine_(engine) {}
    UiEventSystem(const UiEventSystem&) = delete;
    UiEventSystem& operator=(const UiEventSystem&) = delete;

    // The engine's UI pass: made on the first call and run after every Input
    // update from then on (the engine's Input is installed if it is not yet).
    static UiEventSystem& install(Engine& engine);

    // Pixels the pointer must travel before a press becomes a drag.
    float dragThreshold = 10;

    // One frame of the pass; grids are laid out first.
    void process(const PointerFrame& pointer, Vec2 screenSize);

    Selectable* pressed() const { return pressed_.get(); }
    bool dragging() const { return dragging_; }

private:
    Selectable* controlAt(Vec2 point, Vec2 screenSize, ScrollView** scroll) const;

    Engine& engine_;
    Ref<Selectable> pressed_;
    Ref<ScrollView> scroll_;
    bool dragging_ = false;
    Vec2 pressAt_{}, last_{};
};

}  // namespace engine
