#pragma once
// Stand-in for the in-level HUD popup until it lands: it keeps the level line
// and title as text and counts the tutorial hands it was asked for.

#include <string>

#include "levelflow/standins/ui_popup_standin.h"

class MainPopup : public UIPopup {
public:
    std::string levelLabel;
    std::string levelTitle;
    bool isBuyHint = false;
    // How many times the hand pointing at the hint button was placed.
    int tutorialShown = 0;

    // param[0]: the level line ("LEVEL 3"); param[1]: the level's title.
    UIPopup* Init(const std::vector<std::any>& param) override;
    // Places the hand on the hint button.
    void ShowTutorial();

    std::string typeName() const override { return "MainPopup"; }
};
