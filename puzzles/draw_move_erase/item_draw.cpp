/*
 * Replaces all three state changes of the base item; the pick-up starts no collider timer and no
 * scale pop.
 */
#include "puzzles/draw_move_erase/item_draw.h"

void ItemDraw::OnSelect() {
    isSelect = true;
    setSortingLayer(sortingDeselect);
    setIcon(iconSelect);
    if (engine::Collider2D* c = collider.get()) c->setEnabled(true);
    // Lifts from initPos, not from the current position, so a second pick-up does not climb: home
    // (2, 3, 0) gives (2, 4, 0).
    transform().setLocalPosition(initPos + engine::Vec3{0, 1, 0});
}

void ItemDraw::OnDeselect() {
    transform().setLocalPosition(initPos);
    if (engine::SpriteRenderer* marker = iconSelectDraw.get()) marker->gameObject().setActive(false);
    setSortingLayer(sortingSelect);
    setIcon(iconSelect);
}

void ItemDraw::SetBack() {
    isSelect = false;
    setSortingLayer(sortingDeselect);
    setIcon(iconNomal);
    restoreCollider();
    transform().setLocalPosition(initPos);
    transform().setLocalScale(transform().localScale() * kSetBackScale);
    popScaleTo(initScale);
}
