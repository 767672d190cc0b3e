#pragma once
// Stand-in for the HUD's tool strip until it lands: it keeps the level kind
// whose tool icon it would show.

#include "levelflow/level_type.h"
#include "levelflow/standins/ui_popup_standin.h"

class Tool : public UIPopup {
public:
    LevelType levelType = LevelType::Erase;

    // param[0]: the level's LevelType.
    UIPopup* Init(const std::vector<std::any>& param) override;

    std::string typeName() const override { return "Tool"; }
};
