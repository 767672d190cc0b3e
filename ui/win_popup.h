#pragma once
// The popup of a solved level: the win text, revealed over 1 s, and the Next
// button that leaves the level (once: later presses are ignored).

#include "audio/play_sound.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_text.h"
#include "ui/data_ui_animation.h"
#include "ui/ui_popup.h"

class WinPopup : public UIPopup {
public:
    // Seconds the win text takes to appear, whatever its length.
    static constexpr float kRevealSeconds = 1;

    // The celebration shown with the popup; its skeleton goes the first time the popup hides.
    DataUIAnimation winAnimation;
    // Shows the win text.
    engine::Ref<engine::Text> titleWin;
    // The Next button is live: set when shown, cleared on the first press.
    bool canPress = false;
    // The Next button's sound.
    engine::Ref<PlaySound> playSound;

    // param[0]: the win text.
    UIPopup* Init(const std::vector<std::any>& param) override;
    void Show() override;
    void Hide() override;
    // Next: hide, click sound, the next-level transition, release unused
    // assets, the "Show_Success" interstitial (the level does not wait for it).
    void BtnNext();
    // Destroys the celebration's skeleton (once).
    void CLearEffect();
    // Do nothing: no flow earns Brain, and the effect plays on its own.
    void GetFreeBrain() {}
    void ShowEffect() {}

    std::string typeName() const override { return "WinPopup"; }

private:
    engine::TweenId reveal_;
};
