#pragma once
// The click sound of the button on the same object.

#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_button.h"

class ClickSound : public engine::Component {
public:
    // Listen to the button's clicks when the component starts.
    bool autoInit = true;

    // Plays the sound table's click at volume 1.
    void Click();

    std::string typeName() const override { return "ClickSound"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Ref<engine::Button> button_;
    engine::SubscriptionId subscription_ = 0;
};
