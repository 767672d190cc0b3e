#pragma once
// The HUD's hint button: a hint icon and a video badge, hidden while the hint
// of the level is free (the first level, or bought already).

#include <memory>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/ui_rect_transform.h"

class HintButton : public engine::Component {
public:
    // The video badge and the hint icon.
    engine::Ref<engine::RectTransform> ads;
    engine::Ref<engine::RectTransform> hint;
    // Their pictures.
    std::shared_ptr<engine::Sprite> spriteAds;
    std::shared_ptr<engine::Sprite> spriteHint;

    // The badge hides when the hint is free and shows otherwise.
    void ChangeState(bool isFree);
    // With true the two pictures trade places; with false each shows its own.
    void SwitchIcon(bool isSwitch);

    std::string typeName() const override { return "HintButton"; }
};
