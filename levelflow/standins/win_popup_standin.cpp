/*
 * Turns one press of Next per showing into the change of level, followed by the release of assets
 * and the ad request.
 */
#include "levelflow/standins/win_popup_standin.h"

#include "levelflow/game_manager.h"
#include "levelflow/standins/advertisements_standin.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/log.h"

UIPopup* WinPopup::Init(const std::vector<std::any>& param) {
    titleWin = popupParamText(param, 0);
    if (engine::Text* text = textWin.get()) text->setText(titleWin);
    return this;
}

void WinPopup::Show() {
    canPress = true;
    UIPopup::Show();
}

void WinPopup::BtnNext() {
    if (!canPress) return;
    // Cleared before anything else runs, so a second press during the steps below returns early;
    // the next Show sets it again.
    canPress = false;
    Hide();
    if (GameManager* game = GameManager::Instance()) game->NextLevel();
    if (auto* assets = engine().service<engine::Assets>()) assets->releaseUnusedAssets();
    if (auto* ads = Advertisements::Instance())
        ads->ShowInterstitial([] { engine::log("Show Success"); }, "Show_Success", true);
}
