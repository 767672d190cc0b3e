#pragma once
// A hand that shows a swipe: it slides from where it stands in one direction
// (or to a set point), fades out, jumps back and starts again, for as long as
// it lives. It hides while the player's finger is down.
//
// The hand is the graphic's object: that object slides, fades and hides. Put
// the HandSwipe on that object's parent (or any object that stays active); if
// it shares the hand's object, the hand is hidden by switching its renderer
// off instead, since a hidden object would never see the finger lift.

#include <string>

#include "platform/engine/animation/tween.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/sprite_renderer.h"
#include "puzzles/choose_sort_find/level_swipe.h"

class HandSwipe : public engine::Component {
public:
    // Seconds of each fade between two slides.
    static constexpr float kFadeDuration = 0.25f;

    SwipeDirection _swipeDirection = SwipeDirection::None;
    // World units of one slide.
    float range = 0;
    // Seconds of one slide.
    float duration = 0;
    engine::Ref<engine::SpriteRenderer> graphic;
    // Where the hand stood when it was made (world units); it returns there.
    engine::Vec2 originPos{0, 0};
    // When set, the hand slides to this object's position instead.
    engine::Ref<engine::GameObject> customPos;

    std::string typeName() const override { return "HandSwipe"; }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void slide();
    void fadeOut();
    void setHidden(bool hidden);

    engine::Ref<engine::GameObject> hand_;
};
