#pragma once
// A list of tweens authored on an object and played together, or one after
// the other. Each entry moves, turns or scales an object, or fades a UI image.
// Tweens run on game time.

#include <vector>

#include "platform/engine/animation/ease.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/ui/ui_image.h"

enum class AnimationType {
    Scale = 0,
    Move = 1,
    LocalMove = 2,
    Rotate = 3,
    LocalRotate = 4,
    Fade = 5
};

class AnimationSequence : public engine::Component {
public:
    struct Data {
        AnimationType type = AnimationType::Scale;
        // What Scale, Move, LocalMove, Rotate and LocalRotate animate.
        engine::Ref<engine::GameObject> transform;
        // What Fade animates.
        engine::Ref<engine::Image> image;
        // The end scale or position; rotations use z, in degrees.
        engine::Vec3 target{};
        // The end alpha of a fade (0 or 1).
        int value = 0;
        // Seconds.
        float duration = 0;
        // Seconds before it starts; not applied to a fade.
        float delay = 0;
        // Not applied to a fade.
        engine::Ease ease = engine::Ease::Linear;

        bool IsFade() const { return type == AnimationType::Fade; }
        // Starts the entry's tween; an empty tween when its target is missing.
        engine::Tween Play() const;
    };

    // Entries one after the other instead of all at once.
    bool isSequence = false;
    std::vector<Data> data;

    void Play();

    std::string typeName() const override { return "AnimationSequence"; }
};
