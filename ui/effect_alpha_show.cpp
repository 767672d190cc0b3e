#include "ui/effect_alpha_show.h"

namespace {
// Runs a one-shot callback after clearing it, so that it may set the next one.
void runOnce(std::function<void()>& slot) {
    auto action = std::move(slot);
    slot = nullptr;
    if (action) action();
}
}  // namespace

void EffectAlphaShow::awake() {
    if (!alphaGroup) alphaGroup.reset(getComponent<engine::CanvasGroup>());
}

void EffectAlphaShow::setAlpha(float alpha) const {
    if (engine::CanvasGroup* g = alphaGroup.get()) g->setAlpha(alpha);
}

float EffectAlphaShow::currentAlpha() const {
    const engine::CanvasGroup* g = alphaGroup.get();
    return g ? g->alpha() : 0.0f;
}

void EffectAlphaShow::ShowEffect() {
    gameObject().setActive(true);
    UpdateValue(
        firstAlpha, lastAlpha, [this](float a) { setAlpha(a); },
        [this] { runOnce(_ShowEndEvent); });
}

void EffectAlphaShow::HideEffect() {
    UpdateValue(
        lastAlpha, firstAlpha, [this](float a) { setAlpha(a); },
        [this] {
            gameObject().setActive(false);
            runOnce(_HildeEndEvent);
        });
}

// The instant forms stop a fade still running, so that its end cannot undo them.
void EffectAlphaShow::ShowNormal() {
    tweens().kill(id);
    gameObject().setActive(true);
    setAlpha(1);
}

void EffectAlphaShow::ImHideEffect() {
    tweens().kill(id);
    setAlpha(firstAlpha);
    gameObject().setActive(false);
}
