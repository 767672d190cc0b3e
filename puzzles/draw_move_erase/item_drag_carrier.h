#pragma once
// The carrying of draggable items that the level input controller and the
// moving levels share: on a press, the item under the finger is picked up;
// while the finger is held, the item follows it at an offset; on release, the
// owner puts it down where it is or sends it home.
//
// Presses that begin over the UI are ignored until they end: the owner wires
// pointerOverUi to the game's UI check.

#include <functional>
#include <optional>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "puzzles/draw_move_erase/item_drag.h"

namespace engine {
class Collider2D;
class Engine;
}  // namespace engine

class ItemDragCarrier {
public:
    // World units: the radius of the circle probed under the finger on a press.
    float radiusClick = 0.5f;
    // World units: where the carried item sits relative to the finger.
    engine::Vec2 offset{0, 0.25f};
    // Whether the pointer is over a UI element now; unset means never.
    std::function<bool()> pointerOverUi;

    struct Press {
        // The topmost collider under the finger, valid for this frame; null on a miss.
        engine::Collider2D* hit = nullptr;
        // The item picked up (already selected), or null.
        ItemDrag* item = nullptr;
    };

    // A press began at `world`. Probes the circle there; an ItemDrag on the hit
    // object is selected and carried from now on. Nothing happens, and the
    // press is ignored until release(), when it began over the UI.
    Press press(engine::Engine& engine, engine::Vec2 world);
    // The finger is held at `world`: the carried item moves to world + offset, z = 0.
    void hold(engine::Vec2 world);
    // The press ended: the carried item is put down where it is (OnDeselect)
    // and returned; null when nothing was carried.
    ItemDrag* drop();
    // The press ended: the carried item goes home (SetBack) and is returned.
    ItemDrag* sendHome();
    // Forgets the carried item without touching it (the owner releases it later).
    ItemDrag* letGo();

    // The item being carried, or null (also once it has been destroyed).
    ItemDrag* current() const { return current_.get(); }
    // The press now held began over the UI.
    bool ignoringPress() const { return ignoring_; }

    // The pointer's world position through the main camera, z = 0; nothing
    // without a main camera or an input service.
    static std::optional<engine::Vec2> pointerWorld(const engine::Engine& engine);

private:
    engine::Ref<ItemDrag> current_;
    bool ignoring_ = false;
};
