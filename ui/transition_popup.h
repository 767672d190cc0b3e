#pragma once
// The curtain of a level change: a full-screen image whose alpha fades in,
// lets the next level load while the screen is covered, and fades out. Every
// fade runs on real time, so a paused game (time scale 0) still gets through.
// It takes the taps while it fades in and lets them through to the level as
// it fades out.

#include <functional>

#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_image.h"
#include "ui/ui_popup.h"

class TransitionPopup : public UIPopup {
public:
    // Covers the screen; only the alpha of its colour is animated.
    engine::Ref<engine::Image> image;
    // Seconds of one fade.
    float duration = 0.25f;

    UIPopup* Init(const std::vector<std::any>& param) override;
    void Show() override;
    void Hide() override;

    // Sets `duration`; returns the popup for chaining.
    TransitionPopup* SetDuration(float value);
    // Alpha 0 -> 1 over `duration`, then `onComplete` (may be empty); the popup is activated at once.
    void Show(std::function<void()> onComplete);
    // Alpha 1 -> 0 over `duration`, then the popup's own Hide() and `onComplete`.
    void Hide(std::function<void()> onComplete);
    // Sets `duration`; fades in, calls `onCenter` with the screen covered, fades out, `onComplete`.
    void StartTransition(float seconds, std::function<void()> onCenter,
                         std::function<void()> onComplete);

    std::string typeName() const override { return "TransitionPopup"; }

private:
    void fadeTo(float from, float to, std::function<void()> done);
};
