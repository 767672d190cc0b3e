#pragma once
// One arrow of a sort level: an arrow of the answer row or a direction button
// (the level's lists tell them apart). A row arrow is lit by its ring while the
// preview points at it.

#include <string>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

enum class SortType : int { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

// "UP", "DOWN", "LEFT" or "RIGHT".
const char* SortTypeName(SortType type);

class ItemSortArrow : public engine::Component {
public:
    // The tap target; may be empty.
    engine::Ref<engine::Collider2D> collider2D;
    // The ring shown while the preview lights this arrow; may be empty.
    engine::Ref<engine::SpriteRenderer> circleLight;
    SortType sortType = SortType::UP;
    // Row arrows only: the player has reproduced this one.
    bool done = false;

    // Shows or hides the ring.
    void SetPreviewEffect(bool active);
    // Switches the tap target on or off.
    void SetActiveCollider(bool active);

    std::string typeName() const override { return "ItemSortArrow"; }

protected:
    // The ring starts off. This runs the moment the arrow first becomes active,
    // so an arrow authored hidden, shown by the preview, is dark before the
    // preview lights it, not put out a frame later.
    void awake() override;
};
