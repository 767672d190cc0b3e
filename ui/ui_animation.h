#pragma once
// The show and hide animation of a popup. By default the panel (the first
// child) grows from nothing with an out-back ease and shrinks away linearly,
// and a UI image on the popup itself dims in as a backdrop; named tween
// animations authored on the popup may replace either. Everything runs on
// real time, so popups animate while the game is paused.
//
// A new Show() or Hide() stops the one still running, whose callback then
// never runs: the latest request decides whether the popup ends up shown.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/animation/tween.h"

class UIAnimation : public engine::Component {
public:
    // Animate the first child (the panel) instead of the object itself.
    bool isChild = true;
    // Seconds.
    float durationShow = 0.5f;
    float durationHide = 0.25f;
    // Ids of named tween animations on the popup used instead of the built-in ones.
    std::string showKey;
    std::string hideKey;

    // `callback` runs when the show has ended (may be empty).
    void Show(std::function<void()> callback);
    void Hide(std::function<void()> callback);
    // Without a callback (for asset-wired calls).
    void Show() { Show(nullptr); }
    void Hide() { Hide(nullptr); }

    std::string typeName() const override { return "UIAnimation"; }

private:
    // The object the scale tweens move: the first child with isChild, else the
    // object itself (null when isChild is set and there is no child).
    engine::GameObject* animated() const;
    void fadeBackdrop(float alpha, float duration);
    void stopRunning();
    engine::Tweens& tweens() const;
    std::function<void()> guarded(std::function<void()> callback) const;

    std::vector<engine::TweenId> running_;
};
