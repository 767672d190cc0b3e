/*
 * Turns an arrow's ring and tap target on and off through references that may be empty, in which
 * case the call does nothing, and gives the four directions as text.
 */
#include "puzzles/choose_sort_find/item_sort_arrow.h"

#include "platform/engine/physics/collider.h"
#include "platform/engine/render/sprite_renderer.h"

const char* SortTypeName(SortType type) {
    switch (type) {
        case SortType::UP:
            return "UP";
        case SortType::DOWN:
            return "DOWN";
        case SortType::LEFT:
            return "LEFT";
        case SortType::RIGHT:
            return "RIGHT";
    }
    // Reached only by a value outside the four enumerators, such as a cast from 7.
    return "?";
}

void ItemSortArrow::SetPreviewEffect(bool active) {
    if (engine::SpriteRenderer* ring = circleLight.get()) ring->setEnabled(active);
}

void ItemSortArrow::SetActiveCollider(bool active) {
    if (engine::Collider2D* target = collider2D.get()) target->setEnabled(active);
}

void ItemSortArrow::awake() {
    SetPreviewEffect(false);
}
