/*
 * Moves the switch's knob and status text to follow the toggle state. Clicks and SetOn() both end
 * in slide(), which keeps at most one running tween in slide_ and calls the matching callback on
 * arrival.
 */
#include "ui/slice_on_off.h"

namespace {
engine::RectTransform* rectOf(const engine::Component* c) {
    return c ? c->gameObject().getComponent<engine::RectTransform>() : nullptr;
}
}  // namespace

void SliceOnOff::awake() {
    engine::Toggle::awake();
    // The knob starts at the mark of the authored state.
    engine::RectTransform* knob = rectOf(circle.get());
    engine::RectTransform* mark = isOn() ? pointOn.get() : pointOff.get();
    if (knob && mark) knob->setAnchoredPosition(mark->anchoredPosition());
}

void SliceOnOff::SetOn(bool value) {
    setIsOn(value, false);
    slide(value);
}

void SliceOnOff::onPointerUp(bool over) {
    const bool before = isOn();
    engine::Toggle::onPointerUp(over);
    // The base class decides whether the release counts as a click; without a change of state
    // there is no slide and no callback.
    if (isOn() != before) slide(isOn());
}

void SliceOnOff::slide(bool on) {
    if (engine::Text* text = status.get()) text->setText(on ? "Off" : "On");
    auto& tweens = engine::Tweens::of(engine());
    // A quick second click must stop the earlier slide, or two tweens would pull the knob to
    // opposite marks.
    if (slide_) tweens.kill(slide_);
    slide_ = {};
    engine::Ref<SliceOnOff> self(this);
    auto arrived = [self, on] {
        SliceOnOff* s = self.get();
        if (!s) return;
        // Cleared before the callback runs, so a callback that calls SetOn() keeps the id of the
        // new slide it starts.
        s->slide_ = {};
        const std::function<void()>& done = on ? s->onClickOn : s->onClickOff;
        if (done) done();
    };
    engine::RectTransform* knob = rectOf(circle.get());
    engine::RectTransform* mark = on ? pointOn.get() : pointOff.get();
    // Without a knob or a mark there is nothing to move, yet the callback still runs, at once.
    if (!knob || !mark) {
        arrived();
        return;
    }
    engine::Ref<engine::RectTransform> k(knob);
    slide_ = tweens
                 .tweenValue<engine::Vec2>(
                     *this, [k] { return k ? k->anchoredPosition() : engine::Vec2{}; },
                     [k](engine::Vec2 p) {
                         if (engine::RectTransform* r = k.get()) r->setAnchoredPosition(p);
                     },
                     mark->anchoredPosition(), kSlideSeconds)
                 .unscaled()
                 .onComplete(arrived)
                 .id();
}
