#pragma once
// Base of the UI controls the pointer works: an interactable switch, the
// pressed state the UI event pass sets, and the tint the control gives its
// target graphic (the graphic on its own object unless set).

#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_graphic.h"

namespace engine {

class Selectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // Interactable, enabled, on an active object and not switched off by a canvas group.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }

    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g) { target_.reset(g); }

    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    // The tint for the current state.
    Color currentTint() const;

    // UI event pass use: the press began over this control.
    virtual void onPointerDown() { pressed_ = true; }
    // The press ended; `over` says whether it ended over this control.
    virtual void onPointerUp(bool over) {
        (void)over;
        pressed_ = false;
    }
    // The press turned into a drag of something else: no click follows.
    void cancelPress() { pressed_ = false; }

protected:
    void onDisable() override { pressed_ = false; }

private:
    bool interactable_ = true;
    bool pressed_ = false;
    Ref<Graphic> target_;
};

}  // namespace engine
