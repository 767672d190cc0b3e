/*
 * Runs the in-level HUD: its texts, the hint and skip buttons and the tutorial hand. Hint and skip
 * both pass through a rewarded video, whose callback leads to GrantHint or SkipRewarded only when
 * the reward was earned. isBuyHint links the hint steps: Init clears it, GrantHint sets it and
 * CheckHint shows it on the button. Each hand has a HandRemoval subscribed to the events that end
 * it, while DestroyHintHand sweeps hands by name.
 */
#include "ui/main_popup.h"

#include "ads/advertisements.h"
#include "core/observer.h"
#include "core/observer_name.h"
#include "levelflow/game_manager.h"
#include "levelflow/hint_button.h"
#include "levelflow/hint_popup.h"
#include "levelflow/level_base.h"
#include "levelflow/level_manager.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "progress/data_manager.h"
#include "levelflow/select_level_pop_up.h"
#include "ui/ui_manager.h"

using Tovani::Ads::Advertisements;

namespace {

LevelBase* currentLevel() {
    LevelManager* manager = LevelManager::Instance();
    return manager ? manager->CurrentLevel.get() : nullptr;
}

// Removes every "(Clone)", wherever it stands: "Hand(Clone)" and "Hand(Clone)(Clone)" both become
// "Hand". The search restarts from the front after each cut and ends when none is left.
std::string withoutClone(std::string name) {
    const std::string suffix = "(Clone)";
    std::size_t at;
    while ((at = name.find(suffix)) != std::string::npos) name.erase(at, suffix.size());
    return name;
}

void traceHand(const char* action) {
    engine::traceEvent("tutorial", {{"action", action}});
}

// The removal of one hand: destroys it and leaves its four sources, once.
struct HandRemoval {
    engine::Ref<engine::GameObject> hand;
    engine::Ref<engine::Button> button;
    // clicked stays 0 when the hint button has no Button; the button handle is then empty too, so
    // run never uses that id.
    engine::SubscriptionId completed = 0, selected = 0, skipped = 0, clicked = 0;
    bool done = false;

    void run() {
        // Whichever event fires first does the work; a later call returns here.
        if (done) return;
        done = true;
        // DestroyHintHand may have taken the hand already. Then nothing is destroyed or traced a
        // second time, but the subscriptions below are still dropped.
        if (engine::GameObject* h = hand.get(); h && h->isAlive()) {
            h->engine().destroy(*h);
            traceHand("removed");
        }
        LevelManager::OnCompleteLevel.unsubscribe(completed);
        SelectLevelPopUp::onSelectLevel.unsubscribe(selected);
        MainPopup::onNextLevelWithAds.unsubscribe(skipped);
        if (engine::Button* b = button.get()) b->onClick.unsubscribe(clicked);
    }
};

}  // namespace

void MainPopup::start() {
    started_ = true;
    // The handle, not this, is captured, so an event that arrives after the HUD has gone finds it
    // empty.
    brainSub_ = DataManager::OnChangeBrain.subscribe([self = engine::Ref<MainPopup>(this)] {
        if (MainPopup* hud = self.get()) hud->CheckHint();
    });
    if (Observer* observer = &Observer::Instance())
        observer->AddObserver(ObserverName::ON_CLOSE_LEVEL_BONUS,
                              CallBackObserver(this, &MainPopup::OnCloseLevelBonus));
}

void MainPopup::onDestroy() {
    // An object destroyed before its start ran has subscribed to nothing, so there is nothing to
    // undo.
    if (!started_) return;
    DataManager::OnChangeBrain.unsubscribe(brainSub_);
    if (Observer* observer = &Observer::Instance())
        observer->RemoveObserver(ObserverName::ON_CLOSE_LEVEL_BONUS,
                                 CallBackObserver(this, &MainPopup::OnCloseLevelBonus));
}

UIPopup* MainPopup::Init(const std::vector<std::any>& param) {
    // Cleared before CheckHint, so a hint bought on the last level does not leave the button
    // looking paid for on this one.
    isBuyHint = false;
    if (engine::Text* label = levelLabel.get()) label->setText(popupParamText(param, 0));
    if (engine::Text* title = levelTitle.get()) title->setText(popupParamText(param, 1));
    CheckHint();
    return this;
}

void MainPopup::Show() {
    UIPopup::Show();
}

void MainPopup::Hide() {
    UIPopup::Hide();
}

void MainPopup::CheckHint() {
    engine::GameObject* button = hintButton.get();
    HintButton* hint = button ? button->getComponent<HintButton>() : nullptr;
    if (hint) hint->ChangeState(DataManager::IsFreeHint() || isBuyHint);
}

void MainPopup::ShowHint() {
    if (DataManager::IsFreeHint() || isBuyHint) {
        GrantHint();
        return;
    }
    Advertisements* ads = Advertisements::Instance();
    if (!ads) return;
    // The HUD may be gone by the time the video ends, hence the handle; without a reward nothing
    // changes.
    ads->ShowRewardedVideo(
        [self = engine::Ref<MainPopup>(this)](bool rewarded) {
            if (MainPopup* hud = self.get(); hud && rewarded) hud->GrantHint();
        },
        "Click Show Hint");
}

void MainPopup::GrantHint() {
    // Set first, so CheckHint at the end already sees the hint as paid for and a further tap shows
    // it without a video.
    isBuyHint = true;
    LevelBase* level = currentLevel();
    // The popup opens even when no level is loaded, with an empty text.
    if (UIManager* ui = UIManager::Instance())
        ui->ShowPopup<HintPopup>({level ? level->tileHint : std::string()});
    if (level) level->ShowHint();
    CheckHint();
}

void MainPopup::NextLevelWithAds() {
    Advertisements* ads = Advertisements::Instance();
    if (!ads) return;
    ads->ShowRewardedVideo(
        [self = engine::Ref<MainPopup>(this)](bool rewarded) {
            if (MainPopup* hud = self.get(); hud && rewarded) hud->SkipRewarded();
        },
        "Skip_Level");
}

void MainPopup::SkipRewarded() {
    LevelManager* levels = LevelManager::Instance();
    // The counters move on before NextLevel is called.
    if (levels) levels->AdvanceCounters();
    if (GameManager* game = GameManager::Instance()) game->NextLevel();
    if (auto* assets = engine().service<engine::Assets>()) assets->releaseUnusedAssets();
    // Each subscribed HandRemoval runs here; the sweep that follows catches any hand still alive
    // under the button.
    onNextLevelWithAds.invoke();
    DestroyHintHand();
}

void MainPopup::OnCloseLevelBonus(const std::any&) {
    DestroyHintHand();
}

void MainPopup::DestroyHintHand() {
    engine::GameObject* button = hintButton.get();
    if (!button) return;
    for (auto* rect : button->getComponentsInChildren<engine::RectTransform>()) {
        engine::GameObject& object = rect->gameObject();
        // Objects already destroyed can still be listed among the children; skipping them avoids a
        // second destroy and a second "removed" trace.
        if (!object.isAlive() || withoutClone(object.name()) != kHandName) continue;
        engine().destroy(object);
        traceHand("removed");
    }
}

void MainPopup::ShowTutorial() {
    engine::log("show tutorial");
    // Sweeping first keeps the button to one hand, however often this is called.
    DestroyHintHand();
    engine::GameObject* button = hintButton.get();
    auto* assets = engine().service<engine::Assets>();
    if (!button || !assets) return;
    engine::InstantiateOptions options;
    options.parent = button;
    engine::GameObject* hand = assets->instantiate(kHandPath, options);
    if (!hand) return;
    traceHand("placed");

    // Shared by the copies of run held in up to four subscriptions, so they see the same done flag
    // and ids; it is freed with the last copy. The ids are filled in after run is made, which
    // works because run holds the pointer and not a copy of the record.
    auto removal = std::make_shared<HandRemoval>();
    removal->hand.reset(hand);
    auto run = [removal] { removal->run(); };
    removal->completed = LevelManager::OnCompleteLevel.subscribe(run);
    removal->selected = SelectLevelPopUp::onSelectLevel.subscribe(run);
    removal->skipped = onNextLevelWithAds.subscribe(run);
    if (auto* click = button->getComponent<engine::Button>()) {
        removal->button.reset(click);
        removal->clicked = click->onClick.subscribe(run);
    }
}
