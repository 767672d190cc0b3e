#pragma once
// The pencil tool: a draggable item that lifts by one unit when picked up and
// shows a marker while it draws. Unlike the base item, its collider stays on
// while it is carried, and going home always switches the sorting layer.

#include "puzzles/draw_move_erase/item_drag.h"

class ItemDraw : public ItemDrag {
public:
    // Scale factor applied at once when the pencil goes home.
    static constexpr float kSetBackScale = 0.75f;

    // A marker shown on the tool while it draws.
    engine::Ref<engine::SpriteRenderer> iconSelectDraw;

    void OnSelect() override;
    void OnDeselect() override;
    void SetBack() override;

    std::string typeName() const override { return "ItemDraw"; }
};
