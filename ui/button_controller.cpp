/*
 * Forwards clicks of the button on the same object to one replaceable callback, subscribing on
 * awake and unsubscribing on destruction.
 */
#include "ui/button_controller.h"

void ButtonController::awake() {
    engine::Button* button = getComponent<engine::Button>();
    if (!button) return;
    button_.reset(button);
    subscription_ = button->onClick.subscribe([self = engine::Ref<ButtonController>(this)] {
        if (ButtonController* c = self.get()) c->Click();
    });
}

void ButtonController::onDestroy() {
    if (engine::Button* b = button_.get()) b->onClick.unsubscribe(subscription_);
}

void ButtonController::OnClick(std::function<void(ButtonController&)> callback) {
    // An empty function is ignored, so a callback once set cannot be cleared through here.
    if (callback) callBackClick = std::move(callback);
}

void ButtonController::Click() {
    // A copy, so that the callback may replace itself.
    if (auto callback = callBackClick) callback(*this);
}
