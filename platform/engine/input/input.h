#pragma once
// The primary pointer and the keys, as game code reads them.
//
// Backends (the window, a script, a test) post raw events; the engine applies
// every event that arrived since the last frame, in arrival order, at the start
// of the frame's Input phase, so the state below holds still for the whole
// frame. A press and a release that both arrive between two frames show as a
// tap: went down and went up in the same frame.
//
// Screen positions are pixels, origin at the bottom-left corner, y up (the
// backend flips a window's top-left coordinates).
//
// One finger only: the first finger to touch a free screen becomes the primary
// pointer; any finger that touches while it is down is ignored until that
// finger itself lifts. The mouse is finger 0, and its moves with no button held
// move the pointer too.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/core/math.h"

namespace engine {

class Engine;
class Input;

// clang-format off
enum class Key : int {
    Unknown,
    Escape,  // the back key on a phone
    Return, Space, Backspace, Tab,
    Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Count
};
// clang-format on

// Lower-case name used in scripts and traces: "escape", "c", "0", "left".
std::string_view keyName(Key key);
// The key of a name (case-insensitive), or nothing for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

enum class InputEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Vec2 position{};         // pointer events: screen pixels
    int finger = 0;          // pointer events: 0 for the mouse and the first finger
    Key key = Key::Unknown;  // key events

    static InputEvent pointerDown(Vec2 at, int finger = 0) {
        return {InputEventType::PointerDown, at, finger, Key::Unknown};
    }
    static InputEvent pointerMove(Vec2 to, int finger = 0) {
        return {InputEventType::PointerMove, to, finger, Key::Unknown};
    }
    static InputEvent pointerUp(Vec2 at, int finger = 0) {
        return {InputEventType::PointerUp, at, finger, Key::Unknown};
    }
    static InputEvent keyDown(Key k) { return {InputEventType::KeyDown, {}, 0, k}; }
    static InputEvent keyUp(Key k) { return {InputEventType::KeyUp, {}, 0, k}; }
    bool isPointer() const {
        return type == InputEventType::PointerDown || type == InputEventType::PointerMove ||
               type == InputEventType::PointerUp;
    }
    constexpr bool operator==(const InputEvent&) const = default;
};

// A source of events. pump() is called once per frame at the start of the Input
// phase, before the events are applied.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Posts into `input` what has arrived for frame `frame` (the engine's frame
    // count as the frame runs: 0 for the first frame).
    virtual void pump(Input& input, std::int64_t frame) = 0;
};

// Events scheduled by frame, for tests and the script runner. Deterministic:
// the same pushes give the same frames of input.
class ScriptedInput final : public InputBackend {
public:
    // Delivers `event` in frame `frame`; events of one frame keep push order. An
    // event for a frame already run is delivered at the next pump.
    void push(std::int64_t frame, InputEvent event);
    // Down and up at one point within one frame.
    void tap(std::int64_t frame, Vec2 at, int finger = 0);
    // Press at `from` in `frame`, one move per frame along the straight line,
    // reaching `to` in frame + frames, where it lifts (frames >= 1).
    void drag(std::int64_t frame, Vec2 from, Vec2 to, int frames, int finger = 0);
    // Key down and up within one frame.
    void keyPress(std::int64_t frame, Key key);

    // Events not delivered yet.
    std::size_t pending() const { return queue_.size(); }
    void clear() { queue_.clear(); }

    void pump(Input& input, std::int64_t frame) override;

private:
    std::multimap<std::int64_t, InputEvent> queue_;
};

class Input {
public:
    // The engine's Input: made on the first call, set as its service and updated
    // at the start of every Input phase from then on; later calls return it.
    // Input-phase hooks added before it see last frame's state: subscribe to
    // `updated` instead.
    static Input& install(Engine& engine);

    // Backends are pumped in the order they were added.
    void addBackend(std::shared_ptr<InputBackend> backend);
    void removeBackend(const InputBackend* backend);

    // Queues an event; it takes effect at the next update.
    void post(const InputEvent& event);
    // Applies the queued events and sets this frame's state. The engine calls it
    // once per frame; tests without an engine may call it directly.
    void update(std::int64_t frame);
    // Raised at the end of every update, once the state is this frame's.
    Event<> updated;

    // --- the primary pointer ---------------------------------------------
    // Went down this frame.
    bool pointerWentDown() const { return wentDown_; }
    // Pressed once this frame's events are applied.
    bool pointerHeld() const { return held_; }
    // Released this frame (also in the frame it went down, for a tap).
    bool pointerWentUp() const { return wentUp_; }
    // Screen pixels, after this frame's events.
    Vec2 pointerPosition() const { return position_; }
    // Where the latest press began, screen pixels.
    Vec2 pressPosition() const { return pressPosition_; }
    // Screen pixels the pointer travelled during this frame's events; the jump
    // of a finger landing somewhere new is not travel.
    Vec2 pointerDelta() const { return delta_; }

    // --- keys ------------------------------------------------------------
    bool keyWentDown(Key key) const { return flags(key) & kWentDown; }
    bool keyHeld(Key key) const { return flags(key) & kHeld; }
    bool keyWentUp(Key key) const { return flags(key) & kWentUp; }

    // The events this frame took effect from, in order (ignored fingers, key
    // repeats and stray releases left out).
    const std::vector<InputEvent>& frameEvents() const { return frameEvents_; }

private:
    static constexpr std::uint8_t kHeld = 1, kWentDown = 2, kWentUp = 4;
    std::uint8_t flags(Key key) const;
    void apply(const InputEvent& e);
    void applyPointer(const InputEvent& e);

    std::vector<std::shared_ptr<InputBackend>> backends_;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> frameEvents_;

    bool wentDown_ = false, held_ = false, wentUp_ = false;
    std::optional<int> primaryFinger_;  // set while the primary pointer is pressed
    std::vector<int> ignoredFingers_;   // down while another finger was primary
    Vec2 position_{}, pressPosition_{}, delta_{};
    std::array<std::uint8_t, static_cast<std::size_t>(Key::Count)> keys_{};
};

}  // namespace engine
