/*
 * Turns authored entries into engine tweens and starts them. AnimationSequence::Play() goes
 * through data in order and has each entry build its own tween; these run side by side, or with
 * isSequence are appended to one sequence tied to the object. An entry whose target is gone yields
 * an empty tween and does not stop the others.
 */
#include "ui/animation_sequence.h"

#include "platform/engine/core/engine.h"

using engine::Tween;

Tween AnimationSequence::Data::Play() const {
    if (IsFade()) {
        engine::Image* img = image.get();
        if (!img) return {};
        auto& tweens = engine::Tweens::of(img->engine());
        engine::Ref<engine::Image> target(img);
        return tweens.tweenFloat(
            *img, [target] { return target ? target->color().a : 0.0f; },
            [target](float a) {
                // The colour is rebuilt from white at each step, so only the alpha is animated and
                // a tint on the image is replaced.
                if (target) target->setColor(engine::Color::white().withAlpha(a));
            },
            static_cast<float>(value), duration);
    }
    engine::GameObject* object = transform.get();
    if (!object) return {};
    auto& tweens = engine::Tweens::of(object->engine());
    Tween t;
    switch (type) {
        case AnimationType::Scale:
            t = tweens.scale(*object, target, duration);
            break;
        case AnimationType::Move:
            t = tweens.move(*object, target, duration);
            break;
        case AnimationType::LocalMove:
            t = tweens.moveLocal(*object, target, duration);
            break;
        case AnimationType::Rotate:
            t = tweens.rotate(*object, target.z, duration);
            break;
        case AnimationType::LocalRotate:
            t = tweens.rotateLocal(*object, target.z, duration);
            break;
        case AnimationType::Fade:
            break;
    }
    return t.ease(ease).delay(delay);
}

void AnimationSequence::Play() {
    if (!isSequence) {
        for (const Data& d : data) d.Play();
        return;
    }
    engine::Sequence sequence = engine::Tweens::of(engine()).sequence(gameObject());
    // An entry that gave an empty tween is not appended, so the next one follows directly.
    for (const Data& d : data)
        if (Tween t = d.Play(); t.id()) sequence.append(t);
}
