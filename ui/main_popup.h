#pragma once
// The in-level HUD: the level number and the level's riddle, the hint button
// (free on the first level, otherwise one rewarded video per level) and the
// skip button (a rewarded video, then on to the next level as if it had been
// won). It also places the tutorial hand on the hint button when the player
// may be stuck; whichever comes first of the level being solved, a level
// chosen in the level select, a skip or a tap on the hint button removes it.
//
// Each hand placed and removed writes a trace event of kind "tutorial" with
// "action" ("placed" or "removed").

#include <any>
#include <memory>

#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_text.h"
#include "ui/ui_popup.h"

class MainPopup : public UIPopup {
public:
    // Resource path of the tutorial hand; its copies are named "Hand(Clone)".
    static constexpr const char* kHandPath = "Tutorial/Hand";
    static constexpr const char* kHandName = "Hand";

    // Raised after a level was skipped with a rewarded video.
    static inline engine::Event<> onNextLevelWithAds;

    // The level number line and the riddle.
    engine::Ref<engine::Text> levelLabel;
    engine::Ref<engine::Text> levelTitle;
    // The hint button (a Button and a HintButton); the hand is placed under it.
    engine::Ref<engine::GameObject> hintButton;
    // The hint of the current level has been paid for; cleared by every Init.
    bool isBuyHint = false;

    // param[0]: the level line ("LEVEL 3"); param[1]: the level's riddle.
    UIPopup* Init(const std::vector<std::any>& param) override;
    void Show() override;
    void Hide() override;

    // The hint button: at once when free or bought, else after a rewarded video.
    void ShowHint();
    // The skip button: after a rewarded video, the level counts as passed and the next one loads.
    void NextLevelWithAds();
    // Does nothing: no flow earns Brain.
    void GetFreeBrain() {}
    // The video badge shows unless the hint is free or bought.
    void CheckHint();
    void OnCloseLevelBonus(const std::any& data);
    // Destroys every hand under the hint button.
    void DestroyHintHand();
    // Places the hand on the hint button (at most one).
    void ShowTutorial();

    std::string typeName() const override { return "MainPopup"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    void GrantHint();
    void SkipRewarded();

    engine::SubscriptionId brainSub_ = 0;
    bool started_ = false;
};
