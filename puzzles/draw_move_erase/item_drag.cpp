/*
 * Keeps the home pose from awake and switches the item between picked up, put down and home.
 * OnSelect starts a timer that turns the collider off; OnDeselect and SetBack cancel it through
 * restoreCollider. One disposable and one tween id hold what is still running, so a new call
 * replaces the old timer or pop. The pops aim at initScale or a multiple of it, so repeated
 * pick-ups do not add up.
 */
#include "puzzles/draw_move_erase/item_drag.h"

#include "platform/engine/core/engine.h"

void ItemDrag::awake() {
    initPos = transform().localPosition();
    initScale = transform().localScale();
}

void ItemDrag::onDestroy() {
    disposable.dispose();
}

void ItemDrag::OnSelect() {
    isSelect = true;
    if (needChangeSortOrder) setSortingLayer(sortingSelect);
    setIcon(iconSelect);
    // A second pick-up restarts the wait instead of leaving two timers behind.
    disposable.dispose();
    engine::Ref<ItemDrag> self(this);
    disposable = engine::timer(kColliderOffDelay).subscribe([self](std::int64_t) {
        ItemDrag* item = self.get();
        if (!item) return;
        if (engine::Collider2D* c = item->collider.get()) c->setEnabled(false);
    });
    disposable.addTo(gameObject());
    popScaleTo(initScale * selectScale);
}

// Leaves isSelect and the picked-up picture as they are; SetBack resets both.
void ItemDrag::OnDeselect() {
    if (needChangeSortOrder) setSortingLayer(sortingDeselect);
    setIcon(iconSelect);
    restoreCollider();
    // Shrinks from the current scale: with initScale 1 and a finished pick-up pop, 1.15 drops to
    // 0.8625 and then grows to 1.
    transform().setLocalScale(transform().localScale() * deSelectScale);
    popScaleTo(initScale);
}

void ItemDrag::SetBack() {
    isSelect = false;
    if (needChangeSortOrder) setSortingLayer(sortingDeselect);
    setIcon(iconNomal);
    restoreCollider();
    transform().setLocalPosition(initPos);
    transform().setLocalScale(transform().localScale() * deSelectScale);
    popScaleTo(initScale);
}

void ItemDrag::restoreCollider() {
    // Cancel first: after a release within 0.1 s of the pick-up, the timer would otherwise turn
    // the collider off again.
    disposable.dispose();
    disposable = engine::Disposable();
    if (engine::Collider2D* c = collider.get()) c->setEnabled(true);
}

void ItemDrag::setSortingLayer(const char* layer) {
    if (engine::SpriteRenderer* r = icon.get()) r->setSortingLayerName(layer);
}

void ItemDrag::setIcon(const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::SpriteRenderer* r = icon.get()) r->setSprite(sprite);
}

void ItemDrag::popScaleTo(engine::Vec3 to) {
    engine::Tweens& tweens = engine::Tweens::of(engine());
    // The older pop would otherwise overwrite the scale set just now before
    // the new one reads its start, and the two would pull against each other.
    if (scaleTween_) tweens.kill(scaleTween_);
    scaleTween_ = tweens.scale(gameObject(), to, kScaleDuration).ease(engine::Ease::OutQuad).id();
}
