/*
 * Plays a parsed script one step at a time from a hook in the engine's input phase. Each call
 * works on the step at next_, records its start in the trace, and either keeps it for the next
 * frame or moves on. Steps turn into events pushed to a scripted input backend, stamped with the
 * current frame, after world positions or object names have been resolved to screen pixels. A
 * failure stores the reason, jumps next_ past the end and asks the engine to quit, so code that
 * calls a helper which can fail must check the result before going on.
 */
#include "platform/engine/script/script_runner.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/render/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {
namespace {

// Does `event` carry every field of `match` with an equal value?
bool matches(const nlohmann::ordered_json& event, const nlohmann::json& match) {
    // Extra fields in the event are ignored, and an empty match accepts any event.
    for (auto& [key, want] : match.items()) {
        auto it = event.find(key);
        if (it == event.end()) return false;
        // Numbers compare by value, so 3 matches 3.0.
        if (want.is_number() && it->is_number()) {
            // Both sides go through double, because the JSON types may differ: an integer in the
            // script against a float in the trace.
            if (want.get<double>() != it->get<double>()) return false;
        } else if (nlohmann::json(*it) != want) {
            // The event keeps its keys in insertion order, so it is converted to plain json first;
            // nested objects then compare equal whatever order their keys were written in.
            return false;
        }
    }
    return true;
}

// Finds the point at a fraction of the path's length, not of its point count, so the pointer keeps
// an even speed over uneven segments. For (0,0), (3,0), (3,4) and 0.5 the total is 7 and want is
// 3.5; the first segment uses up 3, and 0.5 / 4 along the second gives (3, 0.5). Needs at least
// one point.
Vec2 alongPath(const std::vector<Vec2>& points, float fraction) {
    float total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) total += Vec2::distance(points[i - 1], points[i]);
    // A single point or a run of equal points has no length to divide.
    if (total <= 0) return points.back();
    float want = clamp01(fraction) * total;
    for (std::size_t i = 1; i < points.size(); ++i) {
        float seg = Vec2::distance(points[i - 1], points[i]);
        // The seg > 0 test skips repeated points, where want / seg would be 0 / 0.
        if (want <= seg && seg > 0) return Vec2::lerp(points[i - 1], points[i], want / seg);
        want -= seg;
    }
    // Rounding can leave a tiny rest after the last segment; the end point is the answer then.
    return points.back();
}

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, Script script, Trace& trace)
    : engine_(engine), script_(std::move(script)), trace_(trace), backend_(std::make_shared<ScriptedInput>()) {
    hook_ = engine_.addHook(FramePhase::Input, [this] { onInputPhase(); });
    Input::install(engine_).addBackend(backend_);
}

// The hook's lambda holds this, so it must not outlive the runner.
ScriptRunner::~ScriptRunner() { engine_.removeHook(hook_); }

void ScriptRunner::fail(const ScriptStep& step, const std::string& why) {
    failed_ = true;
    error_ = script_.source + ": steps[" + std::to_string(step.index) + "] (" + scriptStepName(step.kind) +
             "): " + why;
    trace_.write("script", {{"step", step.index}, {"action", scriptStepName(step.kind)}, {"error", why}});
    logError("Script step failed: " + error_);
    // Makes finished() true as well, so no later frame picks up another step.
    next_ = script_.steps.size();
    engine_.requestQuit();
}

// World points are taken on the z = 0 plane. An empty result means fail() has already been called,
// so the caller just returns.
std::optional<Vec2> ScriptRunner::toScreen(const ScriptStep& step, Vec2 p) {
    if (step.screen) return p;
    Camera* cam = Camera::main(engine_);
    if (!cam) {
        fail(step, "world coordinates need a main camera, and there is none (use \"screen\": true)");
        return std::nullopt;
    }
    Vec3 s = cam->worldToScreen(Vec3{p.x, p.y, 0});
    return Vec2{s.x, s.y};
}

// Picks the click position by the first rule that gives one: the registered resolvers, then the
// object's UI rectangle, then its first enabled collider. An empty result means the step has
// already failed.
std::optional<Vec2> ScriptRunner::clickPoint(const ScriptStep& step) {
    GameObject* target = engine_.findObject(step.text);
    if (!target) {
        fail(step, "no active object named \"" + step.text + "\"");
        return std::nullopt;
    }
    for (auto& resolve : resolvers_) {
        if (auto p = resolve(*target)) return p;
    }
    // A UI element: the centre of its rectangle on the screen.
    if (auto* rt = target->getComponent<RectTransform>(); rt && target->activeInHierarchy()) {
        Screen& screen = Screen::of(engine_);
        Vec2 size{static_cast<float>(screen.width()), static_cast<float>(screen.height())};
        return rt->screenRect(size).center();
    }
    for (auto* col : target->getComponents<Collider2D>()) {
        if (!col->enabled()) continue;
        Camera* cam = Camera::main(engine_);
        if (!cam) break;
        // The centre of the collider's bounds, which for a concave shape can lie outside the shape
        // itself.
        Vec2 c = col->bounds().center.xy();
        Vec3 s = cam->worldToScreen(Vec3{c.x, c.y, 0});
        return Vec2{s.x, s.y};
    }
    fail(step, "object \"" + step.text + "\" has no active UI element or enabled collider to click");
    return std::nullopt;
}

void ScriptRunner::pointer(InputEventType type, Vec2 at) {
    std::int64_t frame = engine_.frameCount();
    switch (type) {
        case InputEventType::PointerDown: backend_->push(frame, InputEvent::pointerDown(at)); break;
        case InputEventType::PointerMove: backend_->push(frame, InputEvent::pointerMove(at)); break;
        case InputEventType::PointerUp: backend_->push(frame, InputEvent::pointerUp(at)); break;
        default: break;
    }
    pointerDown_ = type != InputEventType::PointerUp && (type == InputEventType::PointerDown || pointerDown_);
    lastPointer_ = at;
}

// Is called again each frame until it returns true. False means either "still running" or
// "failed", and the caller tells them apart by failed_.
bool ScriptRunner::runStep(const ScriptStep& step) {
    using K = ScriptStep::Kind;
    const double now = engine_.time().unscaledTimeAsDouble();
    const double elapsed = now - stepStart_;
    switch (step.kind) {
        case K::Wait:
            // The small tolerance keeps a wait from lasting an extra frame when the clock lands a
            // rounding error short of the target.
            return elapsed + 1e-9 >= step.seconds;
        case K::Down:
        case K::Move:
        case K::Up: {
            auto at = toScreen(step, step.points[0]);
            if (!at) return false;
            pointer(step.kind == K::Down   ? InputEventType::PointerDown
                    : step.kind == K::Move ? InputEventType::PointerMove
                                           : InputEventType::PointerUp,
                    *at);
            return true;
        }
        case K::Tap: {
            auto at = toScreen(step, step.points[0]);
            if (!at) return false;
            // Press and release carry the same frame number, so a tap is complete within one
            // frame.
            pointer(InputEventType::PointerDown, *at);
            pointer(InputEventType::PointerUp, *at);
            return true;
        }
        case K::Click: {
            auto at = clickPoint(step);
            if (!at) return false;
            pointer(InputEventType::PointerDown, *at);
            pointer(InputEventType::PointerUp, *at);
            return true;
        }
        case K::Drag:
        case K::Path: {
            std::vector<Vec2> pts;
            // Converted anew each frame, so world points stay on their place in the world while
            // the camera moves.
            for (Vec2 p : step.points) {
                auto s = toScreen(step, p);
                if (!s) return false;
                pts.push_back(*s);
            }
            // stepStarted_ is still false on the first call alone. With a duration of 0 the step
            // therefore takes three frames: press, move to the end, lift.
            if (!stepStarted_) {
                dragAtEnd_ = false;
                pointer(InputEventType::PointerDown, pts.front());
                return false;
            }
            // The finger rests on the end point for one held frame before it lifts,
            // so whatever follows the held pointer sees the final position.
            if (dragAtEnd_) {
                pointer(InputEventType::PointerUp, pts.back());
                return true;
            }
            // A zero duration goes straight to the end and avoids a division by zero.
            float fraction = step.seconds <= 0 ? 1.0f : static_cast<float>(elapsed / step.seconds);
            if (fraction >= 1.0f) {
                pointer(InputEventType::PointerMove, pts.back());
                dragAtEnd_ = true;
                return false;
            }
            pointer(InputEventType::PointerMove, alongPath(pts, fraction));
            return false;
        }
        case K::Key: {
            // Text other than "c" gives Escape.
            Key key = step.text == "c" ? Key::C : Key::Escape;
            backend_->keyPress(engine_.frameCount(), key);
            return true;
        }
        case K::WaitFor: {
            const auto& events = trace_.events();
            const std::size_t first = trace_.firstKept();
            // Event numbers count from the start of the trace, while the stored list begins at
            // number first. With a mark of 5 and first at 8 the search starts at event 8, which is
            // events[0].
            for (std::size_t i = std::max(traceMark_, first); i < trace_.eventCount(); ++i) {
                if (matches(events[i - first], step.match)) {
                    // The next waitFor starts behind this event, so two equal waits in a row need
                    // two events.
                    traceMark_ = i + 1;
                    return true;
                }
            }
            // Checked after the search, so an event that arrives in the last frame still counts.
            if (elapsed + 1e-9 >= step.seconds) {
                fail(step, "timed out after " + std::to_string(step.seconds) + " s waiting for " +
                               step.match.dump());
            }
            return false;
        }
        case K::Quit:
            engine_.requestQuit();
            return true;
    }
    return true;
}

void ScriptRunner::onInputPhase() {
    // Instant steps chain within one frame; a pointer or key step ends the frame's
    // work so that each press gets a frame of its own.
    while (!finished() && !failed_) {
        const ScriptStep& step = script_.steps[next_];
        bool fresh = !stepStarted_;
        if (fresh) {
            trace_.write("script", {{"step", step.index}, {"action", scriptStepName(step.kind)}});
            // Time starts at the frame in which the step is reached; what the previous wait
            // overshot is not carried over.
            stepStart_ = engine_.time().unscaledTimeAsDouble();
            // Taken before the step acts, so a following waitFor also finds events that this step
            // causes before the wait begins. A waitFor leaves the mark alone, or it would miss
            // those.
            if (step.kind != ScriptStep::Kind::WaitFor) traceMark_ = trace_.eventCount();
        }
        bool done = runStep(step);
        // Must come before ++next_, since fail() has already set next_ to the end.
        if (failed_) return;
        stepStarted_ = !done;
        if (!done) return;
        ++next_;
        using K = ScriptStep::Kind;
        if (step.kind != K::Wait && step.kind != K::WaitFor) return;
    }
}

}  // namespace engine
