/*
 * Takes its texts by position through popupParamText, so a missing parameter gives an empty
 * string.
 */
#include "levelflow/standins/main_popup_standin.h"

#include "platform/engine/core/log.h"

UIPopup* MainPopup::Init(const std::vector<std::any>& param) {
    // Cleared so that the flag does not carry over from an earlier level.
    isBuyHint = false;
    levelLabel = popupParamText(param, 0);
    levelTitle = popupParamText(param, 1);
    return this;
}

void MainPopup::ShowTutorial() {
    engine::log("show tutorial");
    ++tutorialShown;
}
