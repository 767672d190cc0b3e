/*
 * Runs the rating popup from star taps to its own destruction. start() subscribes the stars and
 * selects the last one, OnClickStar() keeps currentIndex and the sprites in step, and RateNow()
 * reads that index to choose between the store and a plain close.
 */
#include "ui/rate_popup.h"

#include "core/back_obj.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/ui/ui_image.h"
#include "progress/data_manager.h"
#include "ui/dialog_links.h"

void RatePopup::awake() {
    // A link already set on the component wins; the setting only fills an empty one.
    if (linkApp.empty()) linkApp = dialogLinks().storeLink;
}

void RatePopup::start() {
    // Five stars give 4. With no stars it is -1, which RateNow() treats as a low rating.
    currentIndex = static_cast<int>(stars.size()) - 1;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        engine::Button* star = stars[i].get();
        if (!star) continue;
        const int index = static_cast<int>(i);
        engine::SubscriptionId id = star->onClick.subscribe([self = engine::Ref<RatePopup>(this), index] {
            if (RatePopup* p = self.get()) p->OnClickStar(index);
        });
        starSubs_.emplace_back(stars[i], id);
    }
    OnClickStar(currentIndex);
    // The back key closes the popup as Later does.
    if (BackObj* back = getComponent<BackObj>())
        back->actionDoOff = [self = engine::Ref<RatePopup>(this)] {
            if (RatePopup* p = self.get()) p->Later();
        };
}

void RatePopup::onEnable() {
    engine::traceEvent("popup", {{"name", "RatePopup"}, {"action", "show"}});
}

void RatePopup::onDisable() {
    engine::traceEvent("popup", {{"name", "RatePopup"}, {"action", "hide"}});
}

void RatePopup::onDestroy() {
    // A star may already be destroyed here, so its handle is resolved before unsubscribing.
    for (auto& [star, id] : starSubs_)
        if (engine::Button* b = star.get()) b->onClick.unsubscribe(id);
    starSubs_.clear();
}

void RatePopup::OnClickStar(int index) {
    currentIndex = index;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        engine::Button* star = stars[i].get();
        engine::Image* image = star ? star->getComponent<engine::Image>() : nullptr;
        if (!image) continue;
        // Index 2 lights stars 0, 1 and 2 and darkens 3 and 4.
        const auto& sprite = static_cast<int>(i) <= index ? starOn : starOff;
        if (sprite) image->setSprite(sprite);
    }
}

void RatePopup::RateNow() {
    // Three stars or fewer: thanks, and nothing more.
    if (currentIndex <= 2) {
        Close();
        return;
    }
    openDialogLink(linkApp, "store page");
    Close();
    DataManager::SetRate(true);
    // At once: the store takes the player out of the game, which may then be ended.
    engine::preferences().save();
}

void RatePopup::Later() {
    Close();
}

void RatePopup::Close() {
    engine().destroy(gameObject());
}
