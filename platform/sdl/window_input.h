#pragma once
// From the window's raw pointer input to the engine's one finger.
//
// The logical screen (1080 × 1920) is letterboxed into the window the way
// SDL_RenderSetLogicalSize draws it; window points (origin top-left, y down,
// as SDL reports the mouse) map to logical pixels (origin bottom-left, y up,
// as the engine's Input expects). On a high-DPI display the renderer has more
// pixels than the window has points; the mapping accounts for both.

#include <cstdint>
#include <optional>

#include "platform/engine/input/input.h"
#include "platform/engine/core/math.h"

namespace sdl {

inline constexpr int kLogicalWidth = 1080;
inline constexpr int kLogicalHeight = 1920;

struct ScreenMapping {
    // Screen points: the unit of mouse coordinates.
    int windowWidth = kLogicalWidth / 2;
    int windowHeight = kLogicalHeight / 2;
    // Renderer pixels (twice the points on a 2× display).
    int outputWidth = kLogicalWidth / 2;
    int outputHeight = kLogicalHeight / 2;
    int logicalWidth = kLogicalWidth;
    int logicalHeight = kLogicalHeight;

    // Where the logical screen is drawn, in renderer pixels (origin top-left).
    engine::Rect viewport() const;
    // A window point as logical pixels, y up; outside 0..size when it lies in a bar.
    engine::Vec2 windowToLogical(engine::Vec2 windowPoint) const;
    bool onScreen(engine::Vec2 logical) const;
    engine::Vec2 clampToScreen(engine::Vec2 logical) const;
};

struct RawPointer {
    enum class Kind { MouseDown, MouseMove, MouseUp, TouchDown, TouchMove, TouchUp };
    Kind kind = Kind::MouseMove;
    // Window points, origin top-left.
    engine::Vec2 at{};
    // Touches: the platform's finger id.
    std::int64_t finger = 0;
};

// Keeps one finger: the mouse or the first touch on a free screen becomes the
// pointer (finger 0) until it lifts. Other fingers, and presses that begin in
// the letterbox bars, are dropped with everything that follows from them.
// Moves and releases off the screen are held to its edge.
class PointerTranslator {
  public:
    std::optional<engine::InputEvent> translate(const RawPointer& raw,
                                                const ScreenMapping& mapping);
    // Lifts a held pointer where it last was (the window lost focus, so its
    // release may never come); nothing when none is held.
    std::optional<engine::InputEvent> cancel();
    bool held() const { return owner_ != Owner::None; }

  private:
    enum class Owner { None, Mouse, Touch };
    Owner owner_ = Owner::None;
    std::int64_t finger_ = 0;
    engine::Vec2 last_{};
};

}  // namespace sdl
