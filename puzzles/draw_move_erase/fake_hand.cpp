/*
 * Shows a hand image under the pointer. A press starts the fade-in and swaps in the pressed
 * picture, each held frame repositions the image, and a release swaps the picture back and fades
 * it out.
 */
#include "puzzles/draw_move_erase/fake_hand.h"

#include <cmath>

#include "platform/engine/animation/tween.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "puzzles/draw_move_erase/hand_fade.h"

void FakeHand::placeAtScreenPoint(engine::Image& image, engine::Vec2 screen) {
    engine::RectTransform* rect = image.rectTransform();
    if (!rect) return;
    const engine::Screen& s = engine::Screen::of(image.engine());
    const engine::Vec2 size{static_cast<float>(s.width()), static_cast<float>(s.height())};
    // The parent's space to screen pixels; the anchored position moves the
    // pivot in that space.
    engine::Affine2 parentToScreen;
    if (engine::RectTransform* parent = rect->parentRect()) {
        parentToScreen = parent->localToScreen(size);
    } else {
        // Without a parent rectangle only the canvas scale separates the two spaces, or nothing if
        // there is no canvas.
        const engine::Canvas* canvas = engine::Canvas::rootOf(image.gameObject());
        const float k = canvas ? canvas->scaleFactor(size) : 1.0f;
        parentToScreen = engine::Affine2{k, 0, 0, k, 0, 0};
    }
    // A parent flattened to nothing (scale 0) has no point under the finger.
    if (std::fabs(parentToScreen.a * parentToScreen.d - parentToScreen.b * parentToScreen.c) < 1e-12f) return;
    const engine::Affine2 screenToParent = parentToScreen.inverse();
    // Both the pivot and the target are brought into the parent's space, and the anchored position
    // shifts by their difference, so the anchors need not be known. From (100, 50) to (130, 40) it
    // moves by (30, -10).
    const engine::Vec2 pivotNow = screenToParent.apply(rect->localToScreen(size).apply({0, 0}));
    const engine::Vec2 wanted = screenToParent.apply(screen);
    rect->setAnchoredPosition(rect->anchoredPosition() + (wanted - pivotNow));
}

void FakeHand::awake() {
    if (!image) engine::logError("FakeHand on " + gameObject().name() + ": no image to show");
}

void FakeHand::update() {
    const engine::Input* input = engine().service<engine::Input>();
    engine::Image* hand = image.get();
    if (!input || !hand) return;
    if (input->pointerWentDown()) {
        // A fade-out from the last release can still be running, and it would pull the alpha down
        // against the new fade-in.
        engine::Tweens::of(engine()).killTweensOf(*hand);
        fadeGraphicAlpha(*hand, 1, kShowDuration);
        hand->setSprite(click);
    }
    if (input->pointerWentDown() || input->pointerHeld()) placeAtScreenPoint(*hand, input->pointerPosition());
    if (input->pointerWentUp()) {
        hand->setSprite(nonClick);
        fadeGraphicAlpha(*hand, 0, kHideDuration);
    }
}
