#pragma once
// The simpler eraser of a textured quad that 3D rays hit (a QuadCollider on
// the same object): the pointer itself is the brush. It works only while its
// test flag `isTest` is set. Its measure is the red channel, not alpha.
//
// The picture is drawn by the object's renderer: the copy becomes the
// material's main texture and, for a sprite renderer, the sprite's picture.

#include <memory>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/texture.h"
#include "puzzles/draw_move_erase/erase_canvas.h"

class Erase : public engine::Component {
public:
    // The writable copy; its pixels are the eraser's pixel array.
    std::shared_ptr<engine::Texture> m_Texture;
    // The last ray hit.
    engine::RaycastHit hit;
    // The renderer of this object.
    engine::Ref<engine::Renderer> rend;
    // Written into erased pixels.
    engine::Color zeroAlpha{0, 0, 0, 0};
    // Brush radius, texture pixels; 0 erases nothing.
    int erSize = 0;
    // RemoveFrom: a stroke is in progress.
    bool Drawing = false;
    engine::Ref<engine::Camera> cam;
    // Not read.
    std::shared_ptr<engine::Texture> originTex;
    // The component reads the pointer only when set.
    bool isTest = false;
    // The erased fraction (red channel at most 0.1), 0..1.
    float count = 0;
    // The quad the rays hit; the one on this object unless set.
    engine::Ref<engine::QuadCollider> meshCollider;
    // RemoveFrom: the brush centre at the end of the last segment (y from the bottom row).
    PixelPoint lastPos;
    // RemoveFrom works only when set.
    bool canDraw = false;

    // count = pixels whose red is at most 0.1 ÷ all pixels.
    void Check();
    // The copy becomes one transparent pixel; the renderer keeps its picture.
    void ClearAll();
    // Clears a disc of erSize around the hit's texture coordinate, then measures.
    void UpdateTexture(const engine::RaycastHit& at);
    // Joined strokes: the first call records the centre, later ones clear the
    // capsule from the last centre to the new one. Only when canDraw.
    void RemoveFrom(const engine::RaycastHit& at);

    const EraseCanvas& canvas() const { return canvas_; }

    std::string typeName() const override { return "Erase"; }

protected:
    void awake() override;
    void update() override;

private:
    PixelPoint centreOf(const engine::RaycastHit& at) const;
    void showCopy();

    EraseCanvas canvas_;
};
