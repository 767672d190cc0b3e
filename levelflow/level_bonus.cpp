/*
 * Runs a layered picture in which currentIndex names the layer open to the eraser. LoadLayerData()
 * picks the starting layer; update() then measures the current layer on each lift and passes a
 * finished one to finishLayer(), which opens the next or ends the level. An index equal to
 * LayerAmount() means that no layer is left, and isDone then stops the input.
 */
#include "levelflow/level_bonus.h"

#include <algorithm>

#include "audio/sound_ex.h"
#include "audio/sound_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/sprite_renderer.h"

namespace {

void setErasable(Erase2D& layer, bool on) {
    layer.setEnabled(on);
    if (auto* collider = layer.getComponent<engine::Collider2D>()) collider->setEnabled(on);
}

// A layer that has not woken yet (its bonus level was copied under a hidden
// area) has no renderer of its own picked yet: the look goes on the renderer
// of its object all the same.
void applyLook(Erase2D& layer, const engine::Material& look) {
    layer.SetMaterial(look);
    if (!layer.spriteRend)
        if (auto* renderer = layer.getComponent<engine::SpriteRenderer>()) renderer->setMaterial(look);
}

}  // namespace

// Null for an index out of range as well as for an empty handle, so callers may pass currentIndex
// even after the last layer.
Erase2D* LevelBonus::layer(int index) const {
    if (index < 0 || index >= LayerAmount()) return nullptr;
    return multiErase2D[static_cast<std::size_t>(index)].get();
}

void LevelBonus::LoadLayerData(int layerCompleteAmount) {
    const int left = std::clamp(layerCompleteAmount, 0, LayerAmount());
    for (auto& ref : multiErase2D)
        if (Erase2D* e = ref.get()) setErasable(*e, false);
    currentIndex = 0;
    // With 5 layers and 2 left, layers 0 to 2 are hidden and currentIndex stops at 3. With 0 left
    // it reaches 5, no layer is opened and isDone becomes true. An empty handle still counts as a
    // layer.
    for (int i = 0; i < LayerAmount() - left; ++i) {
        if (Erase2D* e = layer(i)) {
            applyLook(*e, materialSplash);
            e->gameObject().setActive(false);
        }
        ++currentIndex;
    }
    if (Erase2D* current = layer(currentIndex)) {
        applyLook(*current, materialOutline);
        setErasable(*current, true);
    }
    isDone = currentIndex >= LayerAmount();
}

void LevelBonus::UnLockLevel() {
    isDone = true;
    endLevel = true;
    outlineTimer_.dispose();
    for (auto& ref : multiErase2D)
        if (Erase2D* e = ref.get()) e->gameObject().setActive(false);
}

void LevelBonus::update() {
    const engine::Input* input = engine().service<engine::Input>();
    if (!input) return;
    // The guard is asked before isDone, so it is still consulted on frames after the level is
    // done.
    if (uiPress_.blocked(*input) || isDone) return;

    if (input->pointerWentDown()) {
        for (auto& ref : multiErase2D)
            if (Erase2D* e = ref.get()) e->setEnabled(false);
        if (Erase2D* current = layer(currentIndex)) current->setEnabled(true);
    }
    if (!input->pointerWentUp()) return;
    Erase2D* current = layer(currentIndex);
    if (!current) return;
    current->Check();
    // The fraction is compared only on a lift, straight after Check(). With the default target,
    // 0.72 finishes the layer and 0.65 leaves it open for another stroke.
    if (current->count >= targetRemove) finishLayer(*current);
}

void LevelBonus::finishLayer(Erase2D& done) {
    // Runs before currentIndex moves on, so the callback still sees the index of the layer just
    // finished.
    if (completeOnLayer) completeOnLayer();
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().Girl_Chuckle, 1);
    done.PauseSound();
    done.gameObject().setActive(false);
    applyLook(done, materialSplash);

    ++currentIndex;
    if (currentIndex >= LayerAmount()) {
        Success();
        // Set before the calls below, so that they find a finished level. endLevel is written
        // directly because EndLevel() is empty in this class.
        isDone = true;
        endLevel = true;
        outlineTimer_.dispose();
        for (auto& ref : multiErase2D)
            if (Erase2D* e = ref.get()) e->gameObject().setActive(false);
        CompleteLevel();
        completeAction.invoke();
        return;
    }
    Erase2D* next = layer(currentIndex);
    if (!next) return;
    next->count = 0;
    next->Flash();
    setErasable(*next, true);
    engine::Ref<Erase2D> held(next);
    engine::Ref<LevelBonus> self(this);
    // A layer finished within 0.75 s of opening still has its timer pending, which would put the
    // outline back over its splash look.
    outlineTimer_.dispose();
    outlineTimer_ = engine::timer(kOutlineDelay).subscribe([held, self](std::int64_t) {
        Erase2D* e = held.get();
        LevelBonus* level = self.get();
        if (e && level) applyLook(*e, level->materialOutline);
    });
    outlineTimer_.addTo(gameObject());
}

// The base version is not called, so no level counter advances and no win popup is scheduled.
void LevelBonus::CompleteLevel() {
    if (engine::SpriteFlash* flash = endGameSprite.get()) flash->Flash();
    engine::log("CompleteLevel");
    if (SoundManager* sound = SoundManager::Instance()) SoundEx::Play(sound->SoundTable().correct, 1);
    ShowTick();
}
