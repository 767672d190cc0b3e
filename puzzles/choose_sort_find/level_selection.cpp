/*
 * Carries an answer's tap to the level that judges it. A press on a SelectItem, directly or once a
 * rewarded video has paid out, ends in select, which calls the onClick functions; BeginLevel has
 * added one to each answer that passes its array index to Check. Check either advances the
 * sequence or accepts a single correct answer, and the win follows from a timer after delayWin.
 * ItemDeselect and ItemAction work by polling instead: on a pointer release they probe a circle
 * for the collider of their object.
 */
#include "puzzles/choose_sort_find/level_selection.h"

#include <memory>

#include "ads/advertisements.h"
#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "core/timer.h"
#include "levelflow/game_manager.h"
#include "levelflow/hint_tutorial.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "progress/data_manager.h"

namespace {

bool pointerReleased(const engine::Engine& e) {
    const engine::Input* input = e.service<engine::Input>();
    return input && input->pointerWentUp();
}

// Compares the collider's own object, so a collider on a child of `object` does not match. An
// empty reference matches nothing.
bool anyBelongsTo(const std::vector<engine::Collider2D*>& colliders, const engine::GameObject* object) {
    if (!object) return false;
    for (const engine::Collider2D* c : colliders)
        if (&c->gameObject() == object) return true;
    return false;
}

}  // namespace

void SelectItem::onMouseDown() {
    if (!interact) return;
    if (!needShowAds) {
        select();
        return;
    }
    Tovani::Ads::Advertisements* ads = Tovani::Ads::Advertisements::Instance();
    if (!ads) return;
    engine::Ref<SelectItem> self(this);
    // With ads off the facade pays out at once, inside this press; a video
    // that plays pays out later, when it is closed.
    auto asking = std::make_shared<bool>(true);
    // The flag is still true if the callback runs inside this call and false once the call has
    // returned, so select learns whether the payout came later. Shared ownership keeps it alive
    // after this function ends.
    ads->ShowRewardedVideo(
        [self, asking](bool earned) {
            // A video closed before its reward does not take the answer.
            if (!earned) return;
            if (SelectItem* item = self.get()) item->select(!*asking);
        },
        kAdsPlacement);
    *asking = false;
}

void SelectItem::select(bool afterVideo) {
    selectEvent.invoke(isCorrect);
    // Iterates over a copy, so a subscriber may change onClick without invalidating the loop.
    const auto subscribers = onClick;
    // Raised only around the subscriber calls, which is when Check reads it; selectEvent has
    // already run by then.
    afterVideo_ = afterVideo;
    for (const auto& subscriber : subscribers) subscriber(isCorrect);
    afterVideo_ = false;
    if (engine::GameObject* mark = check.get()) mark->setActive(true);
    if (isOnce) interact = false;
    if (!dataAnimation.skeletonAnimation) return;
    engine::Ref<SelectItem> self(this);
    Timer::DelayedCall(delayAnim, [self] {
        if (SelectItem* item = self.get())
            if (item->dataAnimation.skeletonAnimation) item->dataAnimation.Play();
    });
}

void ItemDeselect::update() {
    if (!pointerReleased(engine())) return;
    const engine::Vec3 at = transform().position();
    const auto colliders = engine::Physics2D::of(engine()).overlapCircleAll(at.xy(), radiusClick);
    if (!anyBelongsTo(colliders, check.get()) || !interact) return;
    // From a stored amount of 2 this drop makes 3, which is above 2, so the amount returns to 0
    // and the hint is requested. Starting at 0, that takes three drops.
    DataManager::SetFalseAmount(DataManager::falseAmount() + 1);
    if (DataManager::falseAmount() > 2) {
        DataManager::SetFalseAmount(0);
        ShowHintTutorialUnlessHinted();
    }
    selectEvent.invoke(isCorrect);
    const auto subscribers = onClick;
    for (const auto& subscriber : subscribers) subscriber(isCorrect);
    if (engine::GameObject* mark = check.get()) mark->setActive(true);
    if (isOnce) interact = false;
    if (dataAnimation.skeletonAnimation) dataAnimation.Play();
}

void ItemAction::update() {
    if (!pointerReleased(engine())) return;
    const engine::Vec3 p = transform().position();
    // The offset is added along the world axes, whatever the object's rotation, and its z is not
    // used.
    const engine::Vec2 at{p.x + offset.x, p.y + offset.y};
    if (!anyBelongsTo(engine::Physics2D::of(engine()).overlapCircleAll(at, radiusCheck), target.get())) return;
    DataAnimationEx::Play(dataAnimations);
    onCorrect.invoke();
}

void LevelSelection::CorrectAnimData::PlayAnim(int index) const {
    // An index without an animation is ignored, so with two animations the third answer simply
    // plays none.
    if (index >= 0 && index < static_cast<int>(dataAnimation.size())) dataAnimation[index].Play();
}

void LevelSelection::WinData::Invoke(engine::Engine&) const {
    onComplete.invoke();
    DataAnimationEx::Play(dataAnimation);
    // The timer holds its own copy of the list, so it does not depend on this WinData still
    // existing when it fires.
    auto ads = showAdsOnWin;
    Timer::DelayedCall(delayShow, [ads] { ads.invoke(); });
}

void LevelSelection::BeginLevel() {
    for (std::size_t i = 0; i < selectionItem.size(); ++i) {
        SelectItem* item = selectionItem[i].get();
        if (!item) continue;
        engine::Ref<LevelSelection> self(this);
        const int index = static_cast<int>(i);
        // The index is the array position, and empty slots keep theirs: with slot 1 empty, the
        // answer in slot 2 still reports 2. Each run of BeginLevel appends another subscriber.
        item->onClick.push_back([self, index](bool correct) {
            if (LevelSelection* level = self.get()) level->Check(correct, index);
        });
    }
    LevelBase::BeginLevel();
}

bool LevelSelection::pressOnUi() const {
    if (GameManager::IsClickOnUi) return true;
    const engine::Input* input = engine().service<engine::Input>();
    return input && input->pointerWentDown() && GameManager::IsPointerOverUIElement();
}

// The index must be a valid array position, as only an empty slot is handled here, by returning
// the origin.
engine::Vec3 LevelSelection::answerPosition(int index) const {
    const SelectItem* item = selectionItem[static_cast<std::size_t>(index)].get();
    return item ? item->transform().localPosition() : engine::Vec3{0, 0, 0};
}

void LevelSelection::Check(bool correct, int index) {
    const int count = static_cast<int>(selectionItem.size());
    const SelectItem* reporter =
        index >= 0 && index < count ? selectionItem[static_cast<std::size_t>(index)].get() : nullptr;
    // A report dropped here leaves the level unchanged, but the answer's own effects in select
    // still run.
    if (!(reporter && reporter->reportingAfterVideo()) && pressOnUi()) return;
    engine::Ref<LevelSelection> self(this);
    if (isSequence) {
        // Without this exit a tap during delayWin would count as wrong and then start the win
        // timer again below.
        if (currentIndex == count) return;
        // Only the order matters here; `correct` is not read. With three answers, taps 0, 2, 1, 2
        // move currentIndex to 1, leave it at 1, then take it to 2 and 3: a wrong tap loses no
        // progress.
        if (index == currentIndex) {
            dataAnimations.PlayAnim(index);
            ++currentIndex;
            Success();
            if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().right, 1);
        } else {
            ShowFalseIcon(answerPosition(index));
            Warning();
        }
        if (currentIndex == count) {
            Timer::DelayedCall(delayWin, [self] {
                LevelSelection* level = self.get();
                if (!level) return;
                level->CompleteLevel();
                level->winData.Invoke(level->engine());
            });
        }
        return;
    }
    if (!correct) {
        Warning();
        ShowFalseIcon(answerPosition(index));
        return;
    }
    // Success waits for the timer here, while in a sequence it is called on each right tap.
    Timer::DelayedCall(delayWin, [self] {
        LevelSelection* level = self.get();
        if (!level) return;
        level->Success();
        level->CompleteLevel();
        level->winData.Invoke(level->engine());
    });
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().right, 1);
    // Stops further presses during the delay, so a second correct tap cannot start another win
    // timer.
    for (auto& item : selectionItem)
        if (SelectItem* answer = item.get()) answer->interact = false;
}
