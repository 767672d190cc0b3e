/*
 * Runs one wrong-move cross from start to finish: feedback, mistake count, then a one-second pop
 * that hides the icon again. The icon's active flag doubles as the busy lock, held from activation
 * until the closing callback.
 */
#include "levelflow/false_icon.h"

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "audio/vibrate_manager.h"
#include "levelflow/hint_tutorial.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/animation/tween.h"
#include "progress/data_manager.h"

bool ShowWrongCross(engine::SpriteRenderer* icon, engine::Vec3 position, bool unlessHinted) {
    // Tested before any sound or counting, so an absorbed move costs the player nothing.
    if (!icon || icon->gameObject().activeSelf()) return false;
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().wrong, 1);
    if (VibrateManager* vibrate = VibrateManager::Instance())
        vibrate->Haptic(services::HapticType::Failure);
    DataManager::SetFalseAmount(DataManager::falseAmount() + 1);
    // The stored count runs 1, 2, then 3, which passes this test and returns to 0.
    if (DataManager::falseAmount() > 2) {
        DataManager::SetFalseAmount(0);
        if (unlessHinted)
            ShowHintTutorialUnlessHinted();
        else
            ShowHintTutorial();
    }

    engine::GameObject& object = icon->gameObject();
    object.transform().setLocalPosition(position);
    object.setActive(true);
    // After an earlier showing the scale is 1, so the pop runs 0.5, 2, 1.
    object.transform().setLocalScale(object.transform().localScale() * 0.5f);

    auto& tweens = engine::Tweens::of(object.engine());
    engine::Ref<engine::SpriteRenderer> held(icon);
    tweens.sequence(object)
        .append(tweens.scale(object, engine::Vec3{2, 2, 0}, 0.5f).ease(engine::Ease::Linear))
        .append(tweens.scale(object, engine::Vec3{1, 1, 0}, 0.5f).ease(engine::Ease::Linear))
        .appendCallback([held] {
            engine::SpriteRenderer* r = held.get();
            if (!r) return;
            r->transform().setLocalScale({1, 1, 0});
            // Releases the lock: the next wrong move is shown and counted again.
            r->gameObject().setActive(false);
            r->setEnabled(true);
        });
    return true;
}
