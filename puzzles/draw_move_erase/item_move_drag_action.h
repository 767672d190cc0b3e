#pragma once
// A marker component that level objects carry; it has no fields and no behaviour.

#include "platform/engine/core/object.h"

class ItemMoveDragAction : public engine::Component {
public:
    std::string typeName() const override { return "ItemMoveDragAction"; }
};
