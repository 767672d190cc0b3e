#pragma once
// A control that reports a click: the press began over it and ended over it,
// while it was interactable.

#include "platform/engine/core/event.h"
#include "platform/engine/ui/ui_selectable.h"

namespace engine {

class Button : public Selectable {
public:
    // Listeners run in the UI event pass, in the order they were added.
    Event<> onClick;

    // Runs the click as if the player had made it (when interactable).
    void click();

    void onPointerUp(bool over) override;
};

}  // namespace engine
