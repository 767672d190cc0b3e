#pragma once
// Stand-in for the win popup until it lands: the win text, and the Next
// button that leaves the level.

#include <string>

#include "levelflow/standins/ui_popup_standin.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_text.h"

class WinPopup : public UIPopup {
public:
    std::string titleWin;
    // Shows the win text when set.
    engine::Ref<engine::Text> textWin;
    // The Next button is live: set when shown, cleared by the first press.
    bool canPress = false;

    // param[0]: the win text.
    UIPopup* Init(const std::vector<std::any>& param) override;
    void Show() override;
    // Next: hide, start the next-level transition, release unused assets and
    // ask for the "Show_Success" interstitial. Later presses do nothing.
    void BtnNext();

    std::string typeName() const override { return "WinPopup"; }
};
