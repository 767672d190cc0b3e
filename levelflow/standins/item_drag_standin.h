#pragma once
// Stand-in for ItemDrag (the draggable tool) until it lands: only what the
// level input controller uses. Swap standin::ItemDrag for ItemDrag.

#include "levelflow/level_type.h"
#include "platform/engine/collider.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace standin {

class ItemDrag : public engine::Component {
public:
    bool isSelect = false;
    engine::Ref<engine::Collider2D> collider;
    LevelType levelType = LevelType::Erase;
    // Local position and scale when created: home.
    engine::Vec3 initPos{};
    engine::Vec3 initScale{1, 1, 1};

    virtual void OnSelect() {
        isSelect = true;
        ++selects;
    }
    virtual void OnDeselect() {}
    // Jumps home.
    virtual void SetBack() {
        isSelect = false;
        transform().setLocalPosition(initPos);
        ++setBacks;
    }

    int selects = 0;
    int setBacks = 0;

    std::string typeName() const override { return "ItemDrag"; }

protected:
    void awake() override {
        initPos = transform().localPosition();
        initScale = transform().localScale();
    }
};

}  // namespace standin
