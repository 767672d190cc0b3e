/*
 * Works out the control's state at each call from its own switch, its active state and the canvas
 * groups. Not being interactable outranks pressed in the tint.
 */
#include "platform/engine/ui/ui_selectable.h"

#include "platform/engine/ui/ui_canvas_group.h"

namespace engine {

bool Selectable::isInteractable() const {
    return interactable_ && isAlive() && isActiveAndEnabled() && CanvasGroup::interactableAt(gameObject());
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = target_.get()) return g;
    return gameObject().getComponent<Graphic>();
}

Color Selectable::currentTint() const {
    if (!isInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

}  // namespace engine
