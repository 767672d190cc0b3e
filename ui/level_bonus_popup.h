#pragma once
// The bonus area's own buttons and labels, on a canvas of their own above the
// area: the bonus-level manager shows it when the area opens and hides it
// when the area closes. Nothing of its own beyond a managed popup.

#include "ui/ui_popup.h"

class LevelBonusPopup : public UIPopup {
public:
    std::string typeName() const override { return "LevelBonusPopup"; }
};
