#pragma once
// An erasable sprite. When created it gives its sprite (or its sprite mask's
// sprite) a private, writable copy of the texture; while the player drags the
// eraser tool over it, it clears a round brush stroke in that copy; when the
// finger lifts it measures the erased fraction into `count`. The erase levels
// and the bonus levels compare `count` with their thresholds; the eraser
// itself never decides.
//
// The copy's pixels are kept as bytes in the texture itself, and the count of
// erased pixels is kept up to date as the brush changes them: a stroke costs
// the pixels it visits, the renderer uploads only the pixels it changed, and
// Check() never rescans the picture.

#include <memory>

#include "levelflow/ui_press_guard.h"
#include "platform/engine/animation/sprite_flash.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/reactive/reactive.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/texture.h"
#include "puzzles/draw_move_erase/erase_canvas.h"
#include "puzzles/draw_move_erase/item_drag.h"

class Erase2D : public engine::Component {
public:
    // World units around the finger searched for the eraser tool.
    static constexpr float kToolSearchRadius = 3;
    // Screen pixels of smoothed pointer movement that keep the sound going.
    static constexpr float kSoundMove = 0.075f;
    // Seconds from a pause request to the sound's stop.
    static constexpr double kSoundStopDelay = 0.2;

    // The writable copy (RGBA8, bilinear); its pixels are the eraser's pixel array.
    std::shared_ptr<engine::Texture> m_Texture;
    // The last probe under the tool.
    engine::RaycastHit2D hit;
    // The renderer showing the erased copy: the one on this object; with
    // isMask, one beside the mask (if any) shows the mask's copy too.
    engine::Ref<engine::SpriteRenderer> spriteRend;
    // Written into erased pixels.
    engine::Color zeroAlpha{1, 1, 1, 0};
    // Brush radius, texture pixels.
    int erSize = 30;
    // Brush position (texture pixels, y from the bottom row) at the end of the last segment.
    PixelPoint lastPos;
    // A stroke is in progress: the next brush position is joined to lastPos.
    bool Drawing = false;
    // The erased fraction, 0..1, measured by the last Check().
    float count = 0;
    // Not read.
    float offset = 12;
    // Keep the picture's size on screen when the copy's sprite (100 pixels per unit) is made.
    bool autoScale = false;
    // Erase the sprite of the sprite mask on this object instead of a sprite renderer.
    bool isMask = false;
    // Pointer screen position this frame, its smoothed follower, and their difference.
    engine::Vec2 currentPositon;
    engine::Vec2 lastPositon;
    engine::Vec2 deltaPositon;
    // The shared looping eraser sound (GameManager::eraserSound), taken when created.
    engine::Ref<engine::AudioSource> source;
    // Flashed by Flash().
    engine::Ref<engine::SpriteFlash> flashTool;
    // The eraser tool found under the finger for the current press.
    engine::Ref<ItemDrag> itemDrag;
    // Disposed on release if set; nothing sets it.
    engine::Disposable click;
    // The last scheduled stop of the sound.
    engine::Disposable pauseSound;

    // count = erased pixels ÷ all pixels of the copy (alpha at most 0.1).
    void Check();
    // Applies the brush at the point stored in `hit`.
    void UpdateTexture();
    // The sprite vanishes: the copy becomes one transparent pixel.
    void ClearAll();
    // Plays the eraser sound unless sound is muted or it plays already.
    void PlaySound();
    // Stops the eraser sound 0.2 s from now (unless muted or silent).
    void PauseSound();
    // Flashes flashTool once.
    void Flash();
    // Drops the flash effect and gives the sprite renderer `material`.
    void SetMaterial(const engine::Material& material);

    // The copy's pixels with their running erased count.
    const EraseCanvas& canvas() const { return canvas_; }

    std::string typeName() const override { return "Erase2D"; }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void prepareCopy();
    void probeUnderTool();
    void findTool();
    void showSprite(std::shared_ptr<engine::Sprite> sprite);

    EraseCanvas canvas_;
    UiPressGuard uiPress_;
};
