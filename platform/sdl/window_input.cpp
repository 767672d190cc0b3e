/*
 * Turns raw mouse and touch input into one engine pointer. ScreenMapping works out where the
 * letterboxed screen lies and converts window points to logical pixels. PointerTranslator runs
 * each raw event through it and tracks who owns the pointer, so every release it reports follows a
 * press it reported.
 */
#include "platform/sdl/window_input.h"

#include <algorithm>
#include <cmath>

namespace sdl {

using engine::InputEvent;
using engine::Rect;
using engine::Vec2;

// The smaller scale wins, so the whole screen fits. A 1000x960 output gives min(0.93, 0.5) = 0.5:
// a 540x960 picture starting at x = 230. Sizes below 1 count as 1, which keeps later divisions
// away from zero.
Rect ScreenMapping::viewport() const {
    float w = static_cast<float>(std::max(outputWidth, 1));
    float h = static_cast<float>(std::max(outputHeight, 1));
    float scale = std::min(w / logicalWidth, h / logicalHeight);
    float vw = logicalWidth * scale, vh = logicalHeight * scale;
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

// In a 1000x960 window at one pixel per point, (500, 240) gives x = (500 - 230) / 540 * 1080 = 540
// and yDown = 480, so y = 1440.
Vec2 ScreenMapping::windowToLogical(Vec2 p) const {
    float pixelsPerPointX = static_cast<float>(std::max(outputWidth, 1)) / std::max(windowWidth, 1);
    float pixelsPerPointY =
        static_cast<float>(std::max(outputHeight, 1)) / std::max(windowHeight, 1);
    Rect v = viewport();
    float x = (p.x * pixelsPerPointX - v.x) / v.width * logicalWidth;
    float yDown = (p.y * pixelsPerPointY - v.y) / v.height * logicalHeight;
    return {x, logicalHeight - yDown};
}

bool ScreenMapping::onScreen(Vec2 p) const {
    return p.x >= 0 && p.x <= logicalWidth && p.y >= 0 && p.y <= logicalHeight;
}

Vec2 ScreenMapping::clampToScreen(Vec2 p) const {
    return {std::clamp(p.x, 0.0f, static_cast<float>(logicalWidth)),
            std::clamp(p.y, 0.0f, static_cast<float>(logicalHeight))};
}

std::optional<InputEvent> PointerTranslator::translate(const RawPointer& raw,
                                                       const ScreenMapping& mapping) {
    using Kind = RawPointer::Kind;
    Vec2 logical = mapping.windowToLogical(raw.at);
    Vec2 held = mapping.clampToScreen(logical);
    bool mouse =
        raw.kind == Kind::MouseDown || raw.kind == Kind::MouseMove || raw.kind == Kind::MouseUp;
    // Finger ids matter only between touches; the mouse is matched by owner alone.
    bool mine = mouse ? owner_ == Owner::Mouse : (owner_ == Owner::Touch && raw.finger == finger_);
    switch (raw.kind) {
        case Kind::MouseDown:
        case Kind::TouchDown:
            if (owner_ != Owner::None || !mapping.onScreen(logical)) return std::nullopt;
            owner_ = mouse ? Owner::Mouse : Owner::Touch;
            finger_ = raw.finger;
            // Kept up to date so that cancel() can lift the pointer there.
            last_ = held;
            return InputEvent::pointerDown(held);
        case Kind::MouseMove:
        case Kind::TouchMove:
            // A mouse with no button held still moves the pointer; a loose finger does not.
            if (!mine && !(mouse && owner_ == Owner::None)) return std::nullopt;
            last_ = held;
            return InputEvent::pointerMove(held);
        case Kind::MouseUp:
        case Kind::TouchUp:
            if (!mine) return std::nullopt;
            owner_ = Owner::None;
            last_ = held;
            return InputEvent::pointerUp(held);
    }
    return std::nullopt;
}

std::optional<InputEvent> PointerTranslator::cancel() {
    if (owner_ == Owner::None) return std::nullopt;
    owner_ = Owner::None;
    return InputEvent::pointerUp(last_);
}

}  // namespace sdl
