#pragma once
// A bonus level: a layered picture uncovered one layer at a time with the
// eraser tools of its own level controller. Only the current layer can be
// erased; it wears the outline look, a finished layer the splash look before
// it goes. The bonus-level manager keeps what is left (layers, erasers) in the
// save record and restores it with LoadLayerData. A finished bonus level does
// not move the main progress.

#include <functional>
#include <vector>

#include "levelflow/level_base.h"
#include "levelflow/ui_press_guard.h"
#include "platform/engine/animation/sprite_flash.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/reactive/reactive.h"
#include "platform/engine/render/material.h"
#include "puzzles/draw_move_erase/erase2d.h"

class LevelBonus : public LevelBase {
public:
    // Seconds from a layer's flash to its outline look.
    static constexpr double kOutlineDelay = 0.75;

    // Look of the layer to erase now.
    engine::Material materialOutline;
    // Look of a finished layer.
    engine::Material materialSplash;
    // Flashes when the last layer is done.
    engine::Ref<engine::SpriteFlash> endGameSprite;
    // The layers, top first.
    std::vector<engine::Ref<Erase2D>> multiErase2D;
    // Erased fraction (0..1) at which a layer counts as done.
    float targetRemove = 0.7f;
    // All layers are done.
    bool isDone = false;
    // The layer being erased.
    int currentIndex = 0;
    // Once per finished layer; the manager sets it.
    std::function<void()> completeOnLayer;
    // Run once when the last layer is erased by play (not when a finished
    // bonus level is shown again): the reveal's own celebration.
    engine::CallbackList completeAction;

    int LayerAmount() const { return static_cast<int>(multiErase2D.size()); }
    // Restores a stored state: `layerCompleteAmount` layers are still to erase
    // (clamped to 0..LayerAmount), the ones above them are gone.
    void LoadLayerData(int layerCompleteAmount);
    // Deactivates every layer: the finished picture.
    void UnLockLevel();

    void BeginLevel() override {}
    void EndLevel() override {}
    // Flash, "CompleteLevel", the correct clip and the tick; the level manager
    // is not told.
    void CompleteLevel() override;

    std::string typeName() const override { return "LevelBonus"; }

protected:
    void update() override;

private:
    Erase2D* layer(int index) const;
    void finishLayer(Erase2D& done);

    UiPressGuard uiPress_;
    engine::Disposable outlineTimer_;
};
