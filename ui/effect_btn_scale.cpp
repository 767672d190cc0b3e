/*
 * Polls a press watcher on each update and turns its down and up edges into scale changes.
 */
#include "ui/effect_btn_scale.h"

#include "platform/engine/core/log.h"

void EffectBtnScale::update() {
    switch (press_.poll(gameObject())) {
        case UiPressWatcher::Edge::Down:
            OnPointerDown();
            break;
        case UiPressWatcher::Edge::Up:
            OnPointerUp();
            break;
        case UiPressWatcher::Edge::None:
            break;
    }
}

void EffectBtnScale::OnPointerDown() {
    // toScale multiplies (1, 1, 1), not the current scale: 1.08 gives (1.08, 1.08, 1.08) however
    // often it is pressed.
    ScaleUpdate(engine::Vec3::one() * toScale);
}

void EffectBtnScale::OnPointerUp() {
    ScaleUpdate(engine::Vec3::one() * fromScale);
}

void EffectBtnScale::ShowEffect() {
    engine::logError("EffectBtnScale: ShowEffect is not supported");
}

void EffectBtnScale::HideEffect() {
    engine::logError("EffectBtnScale: HideEffect is not supported");
}
