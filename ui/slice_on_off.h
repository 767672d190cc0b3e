#pragma once
// The on/off slider switch: a knob (`circle`) that slides along a track
// (`bgSlice`) between two marks in 0.1 s. It is a toggle, so a click flips
// `isOn` and tells the toggle's listeners (an EasySetting on the same object
// writes the setting through at once). The status text names the state the
// switch is not in: "On" while off, "Off" while on.

#include <functional>

#include "platform/engine/animation/tween.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "platform/engine/ui/ui_text.h"
#include "platform/engine/ui/ui_toggle.h"

class SliceOnOff : public engine::Toggle {
public:
    // Seconds the knob takes from one mark to the other.
    static constexpr float kSlideSeconds = 0.1f;

    // The knob and the track.
    engine::Ref<engine::Image> circle;
    engine::Ref<engine::Image> bgSlice;
    // Where the knob rests when on and when off.
    engine::Ref<engine::RectTransform> pointOn;
    engine::Ref<engine::RectTransform> pointOff;
    // Optional.
    engine::Ref<engine::Text> status;
    // Called when the knob has reached the on mark (onClickOn) or the off mark
    // (onClickOff) after a click or SetOn.
    std::function<void()> onClickOn;
    std::function<void()> onClickOff;

    SliceOnOff() { setIsOn(true, false); }

    // Slides to the state `value` as a click would, without telling the toggle's listeners.
    void SetOn(bool value);

    void onPointerUp(bool over) override;

    std::string typeName() const override { return "SliceOnOff"; }

protected:
    void awake() override;

private:
    void slide(bool on);
    engine::TweenId slide_{};
};
