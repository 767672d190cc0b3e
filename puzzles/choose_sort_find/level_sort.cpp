/*
 * Runs one memory-sequence round over two lists of arrows: choose, the row, and option, the
 * buttons. start() begins the preview at once or waits for loading to end; Preview() then swaps
 * the row for the buttons and lets taps in. update() passes presses to tap(), which compares the
 * button's sortType with that of the first row arrow not done. A match goes to correctTap() and,
 * after the last one, through a delay to win(); a mismatch goes to wrongTap(), whose cross leads
 * through afterCross() back to startPreview(). previewing_ and isPreview refuse taps meanwhile.
 */
#include "puzzles/choose_sort_find/level_sort.h"

#include <any>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "core/loading.h"
#include "core/observer.h"
#include "core/observer_name.h"
#include "core/timer.h"
#include "platform/engine/animation/tween.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/pointer_world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/sprite_renderer.h"

namespace {

// The pointer to member lets a caller name a clip without first fetching the table; with no
// SoundManager the effect is skipped.
void playEffect(SoundTable::Clip SoundTable::*clip) {
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().*clip, 1);
}

}  // namespace

// Progress lives in the done flags alone, not in an index. Empty slots are passed over, so a row
// of nothing but empty slots counts as finished.
ItemSortArrow* LevelSort::GetCurrentNeedSort() const {
    for (const auto& arrow : choose)
        if (ItemSortArrow* a = arrow.get(); a && !a->done) return a;
    return nullptr;
}

bool LevelSort::CheckAllDone() const {
    return GetCurrentNeedSort() == nullptr;
}

// Goes by visibility, not by done: with the first of three arrows brought back it gives 1. It
// therefore means something only once Preview() has hidden the row.
int LevelSort::GetCurrentHint() const {
    for (std::size_t i = 0; i < choose.size(); ++i) {
        const ItemSortArrow* a = choose[i].get();
        if (a && !a->gameObject().activeSelf()) return static_cast<int>(i);
    }
    return 0;
}

void LevelSort::ShowHint() {
    isShowHint = true;
    const std::size_t at = static_cast<std::size_t>(GetCurrentHint());
    // A hints list shorter than the row is allowed: with two hints and position 2 next, hintObj
    // becomes null and nothing is shown.
    hintObj.reset(at < hints.size() ? hints[at].get() : nullptr);
    if (engine::GameObject* hint = hintObj.get(); hint && !isPreview) hint->setActive(true);
}

void LevelSort::start() {
    warnUnanswerableArrows();
    Observer::Instance().AddObserver(
        ObserverName::END_LOADING,
        CallBackObserver::keyed(this, [this](const std::any&) { onEndLoading(); }));
    listening_ = true;
    // A loading screen that has already announced its end holds nothing back.
    bool loading = false;
    // One unfinished screen is enough to leave the start to onEndLoading().
    for (const Loading* screen : engine().findObjectsOfType<Loading>())
        if (!screen->ended()) loading = true;
    if (!loading) startPreview();
    if (engine::SpriteRenderer* cross = falseIcon.get()) cross->gameObject().setActive(false);
}

// Only reports: the level still starts. Matching is by sortType, as in tap(), so one button can
// answer several arrows of the row.
void LevelSort::warnUnanswerableArrows() const {
    for (std::size_t i = 0; i < choose.size(); ++i) {
        const ItemSortArrow* arrow = choose[i].get();
        if (!arrow) continue;
        bool answered = false;
        for (const auto& button : option)
            if (const ItemSortArrow* b = button.get(); b && b->sortType == arrow->sortType)
                answered = true;
        if (!answered)
            engine::logError(
                gameObject().name() + ": LevelSort: choose[" + std::to_string(i) + "] is " +
                SortTypeName(arrow->sortType) +
                " and no button of option stands for it; the row cannot be reproduced");
    }
}

void LevelSort::onDestroy() {
    // The key is the same pair of owner and observer used in start(), which is why the callback
    // given here can be empty.
    if (listening_)
        Observer::Instance().RemoveObserver(ObserverName::END_LOADING,
                                            CallBackObserver::keyed(this, [](const std::any&) {}));
    listening_ = false;
}

void LevelSort::onEndLoading() {
    // Only the first announcement starts the level; a later one must not
    // restart a preview or a row the player is answering.
    if (!previewStarted_) startPreview();
}

void LevelSort::startPreview() {
    // Two previews running together would switch the same lights and objects, so the earlier one
    // is stopped first.
    if (preview_) stopRoutine(preview_);
    previewStarted_ = true;
    // Set before the routine's first wait, so taps are refused during the lead as well.
    previewing_ = true;
    preview_ = startRoutine(Preview());
}

// Four arrows take 1 + 4 × 0.5 + 1 = 4 seconds. An empty slot still costs its half second, with no
// arrow lit.
engine::Routine LevelSort::Preview() {
    setHintsActive(false);
    std::size_t counter = 0;
    co_await engine::WaitSeconds{kPreviewLead};
    setButtonCollidersActive(true);
    setRowLightsOff();
    setRowActive(true);
    setButtonsActive(false);
    while (counter < choose.size()) {
        setRowLightsOff();
        if (ItemSortArrow* arrow = choose[counter].get()) arrow->SetPreviewEffect(true);
        co_await engine::WaitSeconds{kPreviewStep};
        ++counter;
    }
    // The lights are not cleared after the loop, so the last arrow stays lit for 0.5 + 1 = 1.5
    // seconds.
    co_await engine::WaitSeconds{kPreviewTail};
    setRowActive(false);
    setButtonsActive(true);
    setRowLightsOff();
    // Must be cleared before the ShowHint() below, which shows nothing while isPreview is set.
    isPreview = false;
    previewing_ = false;
    if (isShowHint && !endLevel) ShowHint();
}

void LevelSort::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    if (uiPress_.blocked(*input) || isWin) return;
    if (input->pointerWentDown()) tap();
    // The press hides the hint of the arrow just answered in correctTap(); the release brings up
    // the one for the next position.
    if (input->pointerWentUp() && isShowHint && !endLevel && !isPreview && !CheckAllDone())
        ShowHint();
}

bool LevelSort::isButton(const ItemSortArrow* item) const {
    for (const auto& button : option)
        if (button.get() == item) return true;
    return false;
}

void LevelSort::tap() {
    // No answer is taken while the row is on show, whatever colliders the
    // arrows carry; nor an arrow of the row itself.
    if (previewing_ || isPreview) return;
    const engine::Vec2 world = engine::pointerInWorld(engine());
    engine::Collider2D* hit = engine::Physics2D::of(engine()).overlapCircle(world, radiusClick);
    if (!hit) return;
    ItemSortArrow* item = hit->gameObject().getComponent<ItemSortArrow>();
    // Row arrows carry the same component as the buttons, so the type alone does not tell them
    // apart; membership in option does.
    if (!item || !isButton(item)) return;
    // Null after the last right tap, so presses during the win delay do nothing.
    ItemSortArrow* need = GetCurrentNeedSort();
    if (!need) return;
    if (item->sortType == need->sortType)
        correctTap(*need);
    else
        wrongTap();
}

void LevelSort::correctTap(ItemSortArrow& arrow) {
    if (engine::GameObject* hint = hintObj.get()) hint->setActive(false);
    // Showing the arrow and marking it done go together: GetCurrentHint() reads the first and
    // GetCurrentNeedSort() the second.
    arrow.gameObject().setActive(true);
    arrow.done = true;
    playEffect(&SoundTable::correct);
    if (!CheckAllDone()) return;
    setHintsActive(false);
    setButtonCollidersActive(false);
    // The level may be destroyed before the delay runs out, so the callback holds a Ref and checks
    // it instead of capturing this.
    engine::Ref<LevelSort> self(this);
    Timer::DelayedCall(kWinDelay, [self] {
        if (LevelSort* level = self.get()) level->win();
    });
}

void LevelSort::wrongTap() {
    Warning();
    // Refuses taps while the cross plays, before startPreview() sets previewing_; Preview() clears
    // it at its end.
    isPreview = true;
    setHintsActive(false);
    setButtonCollidersActive(false);
    // All progress is lost: a mistake on the fifth arrow sends the player back to the first.
    for (const auto& arrow : choose) {
        if (ItemSortArrow* a = arrow.get()) {
            a->done = false;
            a->gameObject().setActive(false);
        }
    }
    playEffect(&SoundTable::wrong);
    auto& tweens = engine::Tweens::of(engine());
    engine::Ref<LevelSort> self(this);
    auto then = [self] {
        if (LevelSort* level = self.get()) level->afterCross();
    };
    engine::SpriteRenderer* cross = falseIcon.get();
    if (!cross) {
        // Without a cross the row still comes back after the same pause.
        tweens.delayedCall(*this, 1, then);
        return;
    }
    engine::GameObject& object = cross->gameObject();
    object.setActive(true);
    // From the resting scale of 1 the cross starts at 0.5, grows to 2 and settles at 1, half a
    // second each way. afterCross() restores the scale, or repeated mistakes could start from
    // another size.
    object.transform().setLocalScale(object.transform().localScale() * 0.5f);
    tweens.sequence(*this)
        .append(tweens.scale(object, engine::Vec3{2, 2, 0}, 0.5f).ease(engine::Ease::Linear))
        .append(tweens.scale(object, engine::Vec3{1, 1, 0}, 0.5f).ease(engine::Ease::Linear))
        .appendCallback(then);
}

void LevelSort::afterCross() {
    if (engine::SpriteRenderer* cross = falseIcon.get()) {
        cross->transform().setLocalScale({1, 1, 0});
        cross->gameObject().setActive(false);
    }
    // The buttons stayed visible under the cross; they go now, since Preview() hides them only
    // after its lead.
    setButtonsActive(false);
    startPreview();
}

void LevelSort::win() {
    // Keeps the win actions and CompleteLevel() from running twice.
    if (isWin) return;
    winData.InvokeWin();
    isWin = true;
    setRowActive(false);
    setButtonsActive(false);
    CompleteLevel();
}

void LevelSort::setHintsActive(bool active) {
    for (const auto& hint : hints)
        if (engine::GameObject* h = hint.get()) h->setActive(active);
}

void LevelSort::setButtonsActive(bool active) {
    for (const auto& button : option)
        if (ItemSortArrow* b = button.get()) b->gameObject().setActive(active);
}

void LevelSort::setButtonCollidersActive(bool active) {
    for (const auto& button : option)
        if (ItemSortArrow* b = button.get()) b->SetActiveCollider(active);
}

void LevelSort::setRowActive(bool active) {
    for (const auto& arrow : choose)
        if (ItemSortArrow* a = arrow.get()) a->gameObject().setActive(active);
}

void LevelSort::setRowLightsOff() {
    for (const auto& arrow : choose)
        if (ItemSortArrow* a = arrow.get()) a->SetPreviewEffect(false);
}
