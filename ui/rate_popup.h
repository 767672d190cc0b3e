#pragma once
// The star rating the level manager opens at its rate levels ("UI/Rate").
// The player picks a star (all five are lit until then); Rate now with four
// or five stars opens the game's store page and sets the progress store's
// "Rate" flag, so the popup is not offered again; with three or fewer it only
// closes. Later, and the back key (a BackObj on the same object), close it.
// Closing destroys the popup. It stands over the level until it is answered,
// so its showing and hiding are traced as kind "popup", name "RatePopup".

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/ui_button.h"

class RatePopup : public engine::Component {
public:
    // The game's store page: the "storeLink" setting, taken at creation.
    std::string linkApp;
    std::shared_ptr<engine::Sprite> starOff;
    std::shared_ptr<engine::Sprite> starOn;
    // The star buttons, lowest rating first; each shows its sprite in the
    // Image on its own object.
    std::vector<engine::Ref<engine::Button>> stars;
    // Index of the chosen star; the last one until the player picks.
    int currentIndex = 0;

    // Stars up to `index` lit, the later ones dark.
    void OnClickStar(int index);
    void RateNow();
    void Later();
    void Close();

    std::string typeName() const override { return "RatePopup"; }

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    std::vector<std::pair<engine::Ref<engine::Button>, engine::SubscriptionId>> starSubs_;
};
