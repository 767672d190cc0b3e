#pragma once
// Stand-in for the transition curtain until it lands: a full-screen cover
// whose alpha fades in and out on real time, so a paused game still gets through.

#include <functional>

#include "levelflow/standins/ui_popup_standin.h"

class TransitionPopup : public UIPopup {
public:
    // Seconds of one fade.
    float duration = 0.25f;
    // The cover's alpha, 0..1.
    float alpha = 0;

    // Sets `duration`; returns the popup for chaining.
    TransitionPopup* SetDuration(float value);
    using UIPopup::Hide;
    using UIPopup::Show;
    // Fades in from 0 to 1, then calls `onComplete` (may be empty).
    void Show(std::function<void()> onComplete);
    // Fades out from 1 to 0, then hides the popup and calls `onComplete`.
    void Hide(std::function<void()> onComplete);
    // Fades in over `seconds`, calls `onCenter` with the screen covered, fades out.
    void StartTransition(float seconds, std::function<void()> onCenter,
                         std::function<void()> onComplete);

    std::string typeName() const override { return "TransitionPopup"; }
};
