/*
 * Runs the star rating dialog: it wires the star buttons, repaints them and decides whether Rate
 * may open the store. A tap goes through UpdateView() for the sprites and OnCheckStarNumber() for
 * canRateStore, which OnClickRate() reads later. OnStart() resets both. The stored CAN_SHOW_RATE
 * value gates Show() and is set once the store link has been requested.
 */
#include "ui/rate_game_dialog.h"

#include <cctype>

#include "core/dialog_paths.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/ui/ui_image.h"
#include "ui/dialog_links.h"
#include "ui/dialog_manager.h"

namespace {

// A store package name: dot-separated words of letters, digits and
// underscores, each starting with a letter, at least two of them.
bool isPackageName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    int words = 0;
    bool atWordStart = true;
    // "com.example.game" counts three words and passes. "com..game" fails at the second dot, where
    // a word is still due, and "com." leaves atWordStart true and fails at the final return.
    for (char c : name) {
        // isalpha() and isalnum() are undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        const auto u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (atWordStart) return false;
            atWordStart = true;
            continue;
        }
        if (atWordStart) {
            if (!std::isalpha(u)) return false;
            ++words;
            atWordStart = false;
        } else if (!std::isalnum(u) && c != '_') {
            return false;
        }
    }
    return !atWordStart && words >= 2;
}

}  // namespace

RateGameDialog* RateGameDialog::Setup() {
    DialogManager* manager = DialogManager::Instance();
    BaseDialog* dialog = manager ? manager->Setup(DialogPaths::RATE_GAME_DIALOG) : nullptr;
    auto* rate = dynamic_cast<RateGameDialog*>(dialog);
    // Only a dialog of the wrong type is reported here; a null from the manager is passed on
    // without a message.
    if (dialog && !rate)
        engine::logError(std::string("RateGameDialog: ") + DialogPaths::RATE_GAME_DIALOG +
                         " holds no RateGameDialog");
    return rate;
}

bool RateGameDialog::CanShowRate() {
    return engine::preferences().getInt(CAN_SHOW_RATE, 0) == 0;
}

void RateGameDialog::SetCanShowRate(bool value) {
    auto& prefs = engine::preferences();
    prefs.setInt(CAN_SHOW_RATE, value ? 0 : 1);
    prefs.save();
}

void RateGameDialog::start() {
    BaseDialog::start();
    // The callbacks hold a handle instead of `this`, and do nothing once the dialog is gone.
    engine::Ref<RateGameDialog> self(this);
    for (std::size_t i = 0; i < starButton.size(); ++i) {
        engine::Button* star = starButton[i].get();
        if (!star) continue;
        const int index = static_cast<int>(i);
        engine::SubscriptionId id = star->onClick.subscribe([self, index] {
            RateGameDialog* d = self.get();
            if (!d) return;
            d->UpdateView(index);
            d->OnCheckStarNumber(index);
        });
        // Each subscription is paired with its own undo, run by dispose() in onDestroy(). The
        // button is held by handle because it may be destroyed before the dialog.
        starSubscriptions_.add(engine::Disposable([held = starButton[i], id] {
            if (engine::Button* b = held.get()) b->onClick.unsubscribe(id);
        }));
    }
}

void RateGameDialog::onDestroy() {
    starSubscriptions_.dispose();
}

void RateGameDialog::Show() {
    if (!CanShowRate()) {
        engine::log("=== CanShowRate: false ===");
        return;
    }
    BaseDialog::Show();
}

void RateGameDialog::OnStart() {
    BaseDialog::OnStart();
    // With five stars this passes 4, so indexes 0 to 4 all turn yellow.
    UpdateView(static_cast<int>(starButton.size()) - 1);
    canRateStore = true;
}

void RateGameDialog::UpdateView(int starIndex) {
    for (std::size_t i = 0; i < starButton.size(); ++i) {
        engine::Button* star = starButton[i].get();
        engine::Image* image = star ? star->getComponent<engine::Image>() : nullptr;
        if (!image) continue;
        const auto& sprite = static_cast<int>(i) <= starIndex ? yellowStar : grayStar;
        if (sprite) image->setSprite(sprite);
    }
}

void RateGameDialog::OnCheckStarNumber(int starIndex) {
    // With five stars the limit is 3, so indexes 3 and 4 allow the store and 0 to 2 do not.
    canRateStore = starIndex >= static_cast<int>(starButton.size()) - 2;
}

void RateGameDialog::OnClickRate() {
    // A low rating leaves the stored flag alone, so the dialog may ask again later.
    if (!canRateStore) {
        Hide();
        return;
    }
    // With in-app review on, this platform has no review flow of its own to
    // offer: the store page serves, as with it off.
    openDialogLink(StoreLink(), "store page");
    SetCanShowRate(false);
    Hide();
}

void RateGameDialog::OnClickMaybeLater() {
    Hide();
}

std::string RateGameDialog::StoreLink() {
    DialogManager* manager = DialogManager::Instance();
    const std::string package = manager ? manager->packageName : std::string();
    if (package.empty()) return dialogLinks().storeLink;
    if (!isPackageName(package)) {
        // The name is cut to 80 characters to keep a malformed value from flooding the log.
        engine::logError("DialogManager: packageName \"" + package.substr(0, 80) +
                         "\" is not a package name; the \"storeLink\" setting is opened instead");
        return dialogLinks().storeLink;
    }
    return std::string(kAppDetailsLink) + package;
}
