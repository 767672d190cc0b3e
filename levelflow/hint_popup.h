#pragma once
// The small popup that shows the level's hint line.

#include "platform/engine/core/handle.h"
#include "platform/engine/ui/ui_text.h"
#include "ui/ui_popup.h"

class HintPopup : public UIPopup {
public:
    // The hint line.
    engine::Ref<engine::Text> text;

    // param[0]: the level's hint text.
    UIPopup* Init(const std::vector<std::any>& param) override;

    std::string typeName() const override { return "HintPopup"; }
};
