#pragma once
// A marker that levels may carry; no fields and no behaviour.

#include "platform/engine/core/object.h"

class ItemSlotCanvas : public engine::Component {
public:
    std::string typeName() const override { return "ItemSlotCanvas"; }
};
