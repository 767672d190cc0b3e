/*
 * Carries a level from its localised set-up to its completion, with hint, mistake and success
 * feedback in between. The level manager calls InitLocalized() before BeginLevel(), so a level
 * begins with its texts in place and its tick and hint object hidden. The base CompleteLevel()
 * hands the win text to the manager. The mistake count is kept in DataManager, not in the level.
 */
#include "levelflow/level_base.h"

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "audio/vibrate_manager.h"
#include "levelflow/false_icon.h"
#include "levelflow/hint_tutorial.h"
#include "levelflow/level_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/animation/tween.h"
#include "progress/data_manager.h"
#include "progress/localize_manager.h"

void LevelBase::EndLevel() {
    endLevel = true;
}

void LevelBase::ShowTick() {
    engine::SpriteRenderer* mark = tick.get();
    if (!mark) return;
    engine::GameObject& object = mark->gameObject();
    object.setActive(true);
    auto& tweens = engine::Tweens::of(engine());
    // Scale and alpha are read before the tweens start, because the tweens begin at zero and need
    // the authored look as their target.
    const engine::Vec3 authoredScale = object.transform().localScale();
    const float authoredAlpha = mark->color().a;
    // The callbacks test this handle on each use, since the mark can go away while a tween or the
    // 2 s delay is pending.
    engine::Ref<engine::SpriteRenderer> held(mark);
    auto alphaOf = [held] { return held ? held->color().a : 0.f; };
    auto setAlpha = [held](float a) {
        if (!held) return;
        engine::Color c = held->color();
        c.a = a;
        held->setColor(c);
    };
    tweens.scale(object, authoredScale, 0.5f)
        .ease(engine::Ease::OutBack)
        .from(engine::Vec3{0, 0, 0});
    tweens.tweenFloat(*mark, alphaOf, setAlpha, authoredAlpha, 0.25f)
        .from(0.f)
        .onComplete([held, alphaOf, setAlpha] {
            engine::SpriteRenderer* r = held.get();
            if (!r) return;
            engine::Tweens::of(r->engine())
                .tweenFloat(*r, alphaOf, setAlpha, 0, 0.25f)
                .delay(2);
        });
}

void LevelBase::CompleteLevel() {
    if (engine::GameObject* hint = hintObj.get()) hint->setActive(false);
    ShowTick();
    // Comes before the call to the manager, so an override's own clean-up is done when the
    // OnCompleteLevel listeners run.
    EndLevel();
    if (LevelManager* manager = LevelManager::Instance()) manager->CompleteLevel(titleWin);
    if (SoundManager* sound = SoundManager::Instance()) {
        SoundEx::Play(sound->SoundTable().clap, 1);
        SoundEx::Play(sound->SoundTable().levelComplete, 1);
    }
}

void LevelBase::ShowHint() {
    isShowHint = true;
    if (engine::GameObject* hint = hintObj.get()) hint->setActive(true);
}

void LevelBase::InitLocalized() {
    LocalizeManager* texts = LocalizeManager::Instance();
    LocalizeManager::LevelData entry;
    // Without an entry under the object's name, the texts already set on the level stay.
    if (texts && texts->GetDataLevel(gameObject().name(), entry)) {
        engine::log(entry.title);
        title = entry.title;
        tileHint = entry.hint;
        titleWin = entry.textWin;
    }
    if (engine::SpriteRenderer* mark = tick.get()) mark->gameObject().setActive(false);
    if (engine::GameObject* hint = hintObj.get()) hint->setActive(false);
}

void LevelBase::Warning() {
    // The count is raised first and tested after: a stored 2 becomes 3, goes back to 0 and leads
    // to the hand. The reset happens even when a revealed hint then keeps the hand away.
    DataManager::SetFalseAmount(DataManager::falseAmount() + 1);
    if (DataManager::falseAmount() < 3) return;
    DataManager::SetFalseAmount(0);
    ShowHintTutorialUnlessHinted();
}

void LevelBase::Success() {
    if (VibrateManager* vibrate = VibrateManager::Instance())
        vibrate->Haptic(services::HapticType::SoftImpact);
}

void LevelBase::ShowFalseIcon(engine::Vec3 position) {
    ShowWrongCross(falseIcon.get(), position, true);
}

void LevelBase::FindTick() {
    engine::GameObject* child = gameObject().findChild("tick");
    // Without such a child tick is cleared, and ShowTick() then does nothing.
    tick.reset(child ? child->getComponent<engine::SpriteRenderer>() : nullptr);
}
