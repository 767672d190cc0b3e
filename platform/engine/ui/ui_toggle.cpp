/*
 * An on/off control whose value changes only in setIsOn, which keeps the graphic in step and tells
 * listeners.
 */
#include "platform/engine/ui/ui_toggle.h"

namespace engine {

void Toggle::setIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    showGraphic();
    if (notify) onValueChanged.invoke(on);
}

void Toggle::setGraphic(GameObject* graphic) {
    graphic_.reset(graphic);
    showGraphic();
}

void Toggle::showGraphic() {
    if (GameObject* g = graphic_.get()) g->setActive(isOn_);
}

void Toggle::onPointerUp(bool over) {
    // Read first, as the base handler may clear it.
    bool wasPressed = isPressed();
    Selectable::onPointerUp(over);
    if (wasPressed && over && isInteractable()) setIsOn(!isOn_);
}

}  // namespace engine
