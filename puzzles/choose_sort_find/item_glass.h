#pragma once
// A draggable item that grows to twice its size while it is picked up.

#include "puzzles/draw_move_erase/item_drag.h"

class ItemGlass : public ItemDrag {
public:
    // The base pick-up, then a pop to twice the initial scale in 0.2 s.
    void OnSelect() override;

    std::string typeName() const override { return "ItemGlass"; }
};
