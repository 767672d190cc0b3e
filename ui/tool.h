#pragma once
// The HUD's tool tray: the icon of the tool that matches the level's kind
// (an eraser for erase levels, a pencil for draw levels, …); kinds without
// an entry show none.

#include <vector>

#include "levelflow/level_type.h"
#include "platform/engine/core/handle.h"
#include "ui/ui_popup.h"

class Tool : public UIPopup {
public:
    struct Data {
        LevelType levelType = LevelType::Erase;
        // Shown for that kind only.
        engine::Ref<engine::GameObject> graphic;
    };
    std::vector<Data> data;

    // param[0]: the level's LevelType; anything else matches no entry.
    UIPopup* Init(const std::vector<std::any>& param) override;

    std::string typeName() const override { return "Tool"; }
};
