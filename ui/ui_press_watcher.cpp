/*
 * Compares the control's pressed state with the one kept from the last poll; an element without a
 * control counts as released.
 */
#include "ui/ui_press_watcher.h"

#include "platform/engine/ui/ui_selectable.h"

UiPressWatcher::Edge UiPressWatcher::poll(const engine::GameObject& element) {
    const engine::Selectable* control = element.getComponentInParent<engine::Selectable>();
    const bool now = control && control->isPressed();
    if (now == pressed_) return Edge::None;
    pressed_ = now;
    return now ? Edge::Down : Edge::Up;
}
