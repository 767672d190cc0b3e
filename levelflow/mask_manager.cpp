/*
 * Picks the level's mask picture at random.
 */
#include "levelflow/mask_manager.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/render/sprite_renderer.h"

void MaskManager::awake() {
    // Without this seed, std::mt19937 starts from its fixed default, giving a repeatable sequence.
    if (!engine().time().isDeterministic()) random_.seed(std::random_device{}());
}

void MaskManager::RandomMask() {
    engine::SpriteRenderer* target = mask.get();
    if (!target || graphic.empty()) return;
    // Bounds are inclusive: three sprites give 0 to 2.
    std::uniform_int_distribution<std::size_t> pick(0, graphic.size() - 1);
    target->setSprite(graphic[pick(random_)]);
}
