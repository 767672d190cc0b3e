#pragma once
// Reports clicks of the button on its object to code: one callback, replaced
// with OnClick, that receives the controller.

#include <functional>

#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_button.h"

class ButtonController : public engine::Component {
public:
    std::function<void(ButtonController&)> callBackClick;

    // Replaces callBackClick when `callback` is given.
    void OnClick(std::function<void(ButtonController&)> callback);
    // Runs callBackClick, if set (the button's click does this).
    void Click();
    // Does nothing: clicks make their sound through ClickSound.
    void PlayButtonSound() {}

    std::string typeName() const override { return "ButtonController"; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Ref<engine::Button> button_;
    engine::SubscriptionId subscription_ = 0;
};
