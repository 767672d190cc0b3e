/*
 * Fills in the hint line, then leaves the remaining set-up to UIPopup.
 */
#include "levelflow/hint_popup.h"

UIPopup* HintPopup::Init(const std::vector<std::any>& param) {
    if (engine::Text* line = text.get()) line->setText(popupParamText(param, 0));
    return UIPopup::Init(param);
}
