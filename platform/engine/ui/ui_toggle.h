#pragma once
// An on/off control: a click flips isOn. Its graphic (a check mark) is shown
// only while it is on.

#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes and `notify` is set.
    void setIsOn(bool on, bool notify = true);
    // Raised with the new value.
    Event<bool> onValueChanged;

    // Shown while on; may be unset.
    void setGraphic(GameObject* graphic);
    GameObject* graphic() const { return graphic_.get(); }

    void onPointerUp(bool over) override;

protected:
    void awake() override { showGraphic(); }

private:
    void showGraphic();
    bool isOn_ = false;
    Ref<GameObject> graphic_;
};

}  // namespace engine
