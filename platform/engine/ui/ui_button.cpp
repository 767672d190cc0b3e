/*
 * Fires a click when a press is released over the control.
 */
#include "platform/engine/ui/ui_button.h"

namespace engine {

void Button::click() {
    if (isInteractable()) onClick.invoke();
}

void Button::onPointerUp(bool over) {
    // Read before the base class handles the release.
    bool wasPressed = isPressed();
    Selectable::onPointerUp(over);
    if (wasPressed && over) click();
}

}  // namespace engine
