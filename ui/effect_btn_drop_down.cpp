/*
 * Both effects go through resizeTo, which starts from the height the rectangle has at that moment
 * and passes each step to a setter that changes the height alone.
 */
#include "ui/effect_btn_drop_down.h"

EffectBtnDropDown::EffectBtnDropDown() {
    easeType = engine::Ease::Linear;
    timePerforme = 0.5f;
}

void EffectBtnDropDown::awake() {
    if (!currentRect) currentRect.reset(getComponent<engine::RectTransform>());
}

void EffectBtnDropDown::resizeTo(float height) {
    engine::RectTransform* rect = currentRect.get();
    const float from = rect ? rect->sizeDelta().y : height;
    UpdateValue(from, height, [this](float h) {
        // The handle is asked again on every step, so a rectangle that has gone is skipped, and
        // the width is read afresh.
        if (engine::RectTransform* r = currentRect.get()) r->setSizeDelta({r->sizeDelta().x, h});
    });
}

void EffectBtnDropDown::ShowEffect() {
    if (engine::GameObject* blur = blurImage.get()) blur->setActive(false);
    resizeTo(openSize);
}

void EffectBtnDropDown::HideEffect() {
    if (engine::GameObject* blur = blurImage.get()) blur->setActive(true);
    resizeTo(closeSize);
}
