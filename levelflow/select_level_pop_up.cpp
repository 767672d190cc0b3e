/*
 * Builds the level list afresh on each Show: every slot is copied from the template, marked by
 * comparing its position with the unlock amount and the current level, and the content is then
 * scrolled to the row being played. A click on a slot stores the choice, asks the game manager for
 * the level change and notifies ON_SELECT_LEVEL. The popup observes that topic from start to
 * onDestroy, and answers it by deactivating itself and raising onSelectLevel. Slot and popup are
 * thus joined by the topic, not by a pointer to each other.
 */
#include "levelflow/select_level_pop_up.h"

#include <cmath>

#include "core/observer.h"
#include "core/observer_name.h"
#include "levelflow/game_manager.h"
#include "levelflow/level_manager.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/ui_grid_layout.h"
#include "platform/engine/ui/ui_scroll_view.h"
#include "progress/data_manager.h"
#include "ui/ui_manager.h"

namespace {
// An empty reference is skipped, so a slot template may leave out one of its looks.
void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->setActive(active);
}
engine::Vec2 screenOf(engine::Engine& e) {
    engine::Screen& s = engine::Screen::of(e);
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}
}  // namespace

void SelectLevelSlot::LoadLevel(int value) {
    level = value;
    // Positions count from 0 and captions from 1: value 4 reads "Level" over "5".
    if (engine::Text* text = levelText.get()) text->setText("Level\n" + std::to_string(value + 1));
}

void SelectLevelSlot::SetActiveNormalUI(bool active) { setActive(uINormal, active); }
void SelectLevelSlot::SetActiveLockUI(bool active) { setActive(uILock, active); }
void SelectLevelSlot::SetActiveCurrentLevel(bool active) { setActive(uICurrentLevel, active); }

void SelectLevelSlot::OnClick() {
    // The frontier level passes this test: with an unlock amount of 5, levels 0 to 5 can be played
    // and 6 is refused.
    if (DataManager::levelUnlockAmount() < level) return;
    if (level == DataManager::CurrentLevel()) return;
    if (PlaySound* sound = playSound.get()) sound->Play();
    // The choice is stored first because NextLevel is given no level to go to.
    DataManager::SetCurrentLevel(level);
    DataManager::SetCurrentLevelDisplay(level);
    if (GameManager* game = GameManager::Instance()) game->NextLevel();
    if (auto* assets = engine().service<engine::Assets>()) assets->releaseUnusedAssets();
    Observer::Instance().Notify(ObserverName::ON_SELECT_LEVEL);
}

void SelectLevelPopUp::start() {
    Observer::Instance().AddObserver(ObserverName::ON_SELECT_LEVEL,
                                     CallBackObserver(this, &SelectLevelPopUp::OnSelectLevel));
    // Remembers that start ran, so that onDestroy removes the observer only if it was added.
    observing_ = true;
}

void SelectLevelPopUp::onDestroy() {
    if (!observing_) return;
    // Builds the observer again from the same object and method as in start; the two must stay
    // alike.
    Observer::Instance().RemoveObserver(ObserverName::ON_SELECT_LEVEL,
                                        CallBackObserver(this, &SelectLevelPopUp::OnSelectLevel));
}

void SelectLevelPopUp::OnSelectLevel(const std::any&) {
    // Deactivates the object directly, where Close goes through the manager.
    gameObject().setActive(false);
    if (onSelectLevel.size() > 0) onSelectLevel.invoke();
}

void SelectLevelPopUp::Close() {
    if (UIManager* m = UIManager::Instance()) m->HidePopup<SelectLevelPopUp>();
}

void SelectLevelPopUp::clearSlots() {
    // A slot that is already gone gives a null pointer and is passed over; the list is emptied
    // afterwards either way.
    for (auto& slot : selectLevelSlots)
        if (SelectLevelSlot* s = slot.get()) engine().destroy(s->gameObject());
    selectLevelSlots.clear();
}

void SelectLevelPopUp::Show() {
    UIPopup::Show();
    clearSlots();
    // The loaded template is kept for later Shows. A failed load is logged and leaves it null, so
    // the next Show tries again.
    if (!selectLevelSlot && !slotPrefab.empty()) {
        if (auto* assets = engine().service<engine::Assets>()) {
            std::string error;
            selectLevelSlot = assets->loadAs<engine::ObjectTemplate>(slotPrefab, &error);
            if (!selectLevelSlot) engine::logError("SelectLevelPopUp: " + error);
        }
    }
    engine::GameObject* parent = parentSlot.get();
    LevelManager* levels = LevelManager::Instance();
    // The old slots are gone by now, so a missing template, parent or level manager leaves the
    // popup open with an empty list.
    if (!selectLevelSlot || !parent || !levels) return;

    const int unlocked = DataManager::levelUnlockAmount();
    const int current = DataManager::CurrentLevel();
    engine::InstantiateOptions options;
    options.parent = parent;
    options.cloneNames = false;
    for (int L = 0; L < levels->LevelAmount(); ++L) {
        engine::GameObject& copy = selectLevelSlot->instantiate(engine(), options);
        SelectLevelSlot* slot = copy.getComponentInChildren<SelectLevelSlot>(true);
        if (!slot) {
            engine::logError("SelectLevelPopUp: the slot template " + slotPrefab +
                             " has no SelectLevelSlot");
            engine().destroy(copy);
            return;
        }
        copy.setName("Slot " + std::to_string(L + 1));
        slot->LoadLevel(L);
        selectLevelSlots.emplace_back(slot);
        // A slot at exactly the unlock amount enters neither branch. With 4 unlocked and level 2
        // current, slots 0, 1 and 3 look normal, 2 is highlighted, 4 keeps the template's look and
        // 5 onwards are locked.
        if (L < unlocked) {
            slot->SetActiveCurrentLevel(false);
            slot->SetActiveLockUI(false);
            slot->SetActiveNormalUI(true);
        } else if (L > unlocked) {
            slot->SetActiveCurrentLevel(false);
            slot->SetActiveLockUI(true);
            slot->SetActiveNormalUI(false);
        }
        // Must follow the branches above, since it overrides whichever look they chose for the
        // current level.
        if (L == current) {
            slot->SetActiveCurrentLevel(true);
            slot->SetActiveLockUI(false);
            slot->SetActiveNormalUI(false);
        }
    }
    scrollToCurrent(current);
}

void SelectLevelPopUp::scrollToCurrent(int currentLevel) {
    engine::RectTransform* content = scrollRect.get();
    if (!content) return;
    float h = 0, s = 0;
    auto* grid = content->gameObject().getComponent<engine::GridLayout>();
    if (grid) {
        h = grid->cellSize.y;
        s = grid->spacing.y;
    }
    // The cell term moves in whole rows, by integer division, and the spacing term in thirds. For
    // level 7 with cells 100 high and spacing 30, y is 100 * 2 + 30 * 7 / 3 = 270. Without a grid
    // both sizes are 0 and y is 0.
    const float y = h * static_cast<float>(currentLevel / kColumns) +
                    s * static_cast<float>(currentLevel) / kColumns;
    content->setAnchoredPosition({content->anchoredPosition().x, y});
    // Near the end of the list that would scroll past the last row: the scroll
    // view holds the content in range, as a drag would.
    engine::ScrollView* view = nullptr;
    // Climbs from the content's parent to the nearest ancestor with a ScrollView; if there is
    // none, the position set above stands unclamped.
    for (engine::GameObject* o = content->gameObject().parent(); o && !view; o = o->parent())
        view = o->getComponent<engine::ScrollView>();
    if (!view) return;
    const engine::Vec2 screen = screenOf(engine());
    // The slots were made just now, so the grid is applied at once, before the content is clamped.
    if (grid) grid->apply(screen);
    view->clampContent(screen);
}
