/*
 * Fades an image to ToColor when its object is pressed and back when it is released. update polls
 * the press watcher and starts a fade only on an edge, so holding the press starts nothing new.
 */
#include "ui/effect_btn_color.h"

#include "platform/engine/core/log.h"

void EffectBtnColor::start() {
    img.reset(getComponent<engine::Image>());
    // Read once, as the colour that each release returns to.
    if (engine::Image* i = img.get()) originColor = i->color();
}

void EffectBtnColor::update() {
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

void EffectBtnColor::setColor(engine::Color c) const {
    if (engine::Image* i = img.get()) i->setColor(c);
}

void EffectBtnColor::OnPointerDown() {
    UpdateColor(originColor, ToColor, [this](engine::Color c) { setColor(c); });
}

void EffectBtnColor::OnPointerUp() {
    // Begins at ToColor itself, however far the press fade had come.
    UpdateColor(ToColor, originColor, [this](engine::Color c) { setColor(c); });
}

void EffectBtnColor::ShowEffect() {
    engine::logError("EffectBtnColor: ShowEffect is not supported");
}

void EffectBtnColor::HideEffect() {
    engine::logError("EffectBtnColor: HideEffect is not supported");
}
