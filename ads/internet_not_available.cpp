/*
 * Shows and hides one overlay, using the overlay's own active flag as the only state, so repeated
 * calls with the same reading raise no second message.
 */
#include "ads/internet_not_available.h"

#include "ads/overlay_template.h"
#include "core/game_messages.h"
#include "core/game_utils.h"

void InternetNotAvailable::ShowLoading() {
    engine::GameObject* overlay = overlayFromTemplate(*this, prefab, obj, reported_);
    if (!overlay || overlay->activeSelf()) return;
    overlay->setActive(true);
    GameUtils::RaiseMessage(GameMessages::InternetMessage{false});
}

void InternetNotAvailable::HideLoading() {
    // Reads obj directly, so hiding before the first show builds nothing.
    engine::GameObject* overlay = obj.get();
    if (!overlay || !overlay->activeSelf()) return;
    overlay->setActive(false);
    GameUtils::RaiseMessage(GameMessages::InternetMessage{true});
}
