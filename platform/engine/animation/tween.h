#pragma once
// Tweens: a value driven from a start to an end over a duration by an ease,
// advanced once per frame in the engine's Tweens phase.
//
//   auto& tweens = engine::Tweens::of(engine);
//   tweens.scale(panel, 1.0f, 0.3f).ease(engine::Ease::OutBack).unscaled()
//         .onComplete([&] { opened = true; });
//
// Timing. A tween made outside the tween pass is set up in that frame's pass
// (start value read, onStart, first value applied) and its clock counts from
// the next frame; one made during the pass (from a tween callback) is first
// seen in the next frame's pass. Scaled tweens follow the game's time scale;
// unscaled ones run on real time and keep going at time scale 0. With the
// fixed-step clock every run is frame-for-frame the same.
//
// Lifetime. A tween dies when it completes, when it is killed, or when its
// target (object or component) is destroyed; it never touches a dead target.
// Handles carry a generation, so a handle to a dead tween is detectably invalid
// and every operation on it does nothing. Callbacks may create and kill tweens
// freely, including their own.
//
// Sequences. A sequence owns the tweens placed in it (append, join, insert);
// they play on its timeline, each reading its start value when the timeline
// reaches it. A tween is placed before it has run and with its delay and loops
// already set (endless loops are not allowed inside a sequence). Its own
// pause/play/complete requests are ignored; killing it only drops it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/animation/ease.h"
#include "platform/engine/core/math.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class Lifetime;
class Tweens;

// Handle to a tween; stale handles are detectably invalid.
struct TweenId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const TweenId&) const = default;
};

// How a looping tween starts its next loop: from the start again, or back the
// way it came (the ease is mirrored on the way back).
enum class LoopType { Restart, Yoyo };
std::string_view loopTypeName(LoopType type);
// "Restart" or "Yoyo", case ignored; anything else gives nullopt.
std::optional<LoopType> loopTypeFromName(std::string_view name);

// What a tween belongs to: the object it moves, or a component of it (a
// sprite's colour). Kill-by-object reaches both; the tween dies with either.
struct TweenTarget {
    TweenTarget() = default;
    TweenTarget(GameObject& object);
    TweenTarget(Component& component);
    GameObject* object = nullptr;
    const Lifetime* key = nullptr;
};

// The value a tween carries: up to four floats (float, Vec2, Vec3, Color).
struct TweenValue {
    std::array<float, 4> v{};
};

namespace detail {
inline TweenValue toTweenValue(float f) { return {{f, 0, 0, 0}}; }
inline TweenValue toTweenValue(Vec2 p) { return {{p.x, p.y, 0, 0}}; }
inline TweenValue toTweenValue(Vec3 p) { return {{p.x, p.y, p.z, 0}}; }
inline TweenValue toTweenValue(Color c) { return {{c.r, c.g, c.b, c.a}}; }
template <class T>
T fromTweenValue(const TweenValue& t);
template <>
inline float fromTweenValue<float>(const TweenValue& t) { return t.v[0]; }
template <>
inline Vec2 fromTweenValue<Vec2>(const TweenValue& t) { return {t.v[0], t.v[1]}; }
template <>
inline Vec3 fromTweenValue<Vec3>(const TweenValue& t) { return {t.v[0], t.v[1], t.v[2]}; }
template <>
inline Color fromTweenValue<Color>(const TweenValue& t) { return {t.v[0], t.v[1], t.v[2], t.v[3]}; }
template <class T>
inline constexpr int tweenDims = 0;
template <>
inline constexpr int tweenDims<float> = 1;
template <>
inline constexpr int tweenDims<Vec2> = 2;
template <>
inline constexpr int tweenDims<Vec3> = 3;
template <>
inline constexpr int tweenDims<Color> = 4;
}  // namespace detail

// Options and control shared by tweens and sequences. Options are meant to be
// set right after creation, before the tween's first frame.
template <class Self>
class TweenControl {
public:
    TweenId id() const { return id_; }
    // True until the tween completes or is killed.
    bool isAlive() const;
    bool isPlaying() const;

    Self& ease(Ease ease);
    // Seconds before the first loop starts.
    Self& delay(float seconds);
    // Number of plays; -1 loops without end.
    Self& loops(int count, LoopType type = LoopType::Restart);
    // The end value given is an offset from the start value.
    Self& relative(bool on = true);
    // Runs on real time, unaffected by the time scale.
    Self& unscaled(bool on = true);
    // When the delay is over and the tween reads its start value.
    Self& onStart(std::function<void()> callback);
    // After each frame's value has been applied.
    Self& onUpdate(std::function<void()> callback);
    // Once, after the end value has been applied; the tween is already dead here.
    Self& onComplete(std::function<void()> callback);
    Self& pause();
    Self& play();
    // Stops the tween; with `complete` it first jumps to its end and runs onComplete.
    void kill(bool complete = false);
    // Jumps to the end value and runs onComplete (an endless loop ends this loop).
    void complete();

protected:
    TweenControl() = default;
    TweenControl(Tweens* tweens, TweenId id) : tweens_(tweens), id_(id) {}
    Self& self() { return static_cast<Self&>(*this); }
    Tweens* tweens_ = nullptr;
    TweenId id_;
};

// A tween handle, cheap to copy; usable while its engine lives. Keep a TweenId
// (or this) across frames, never a pointer into the manager.
class Tween : public TweenControl<Tween> {
public:
    Tween() = default;
    Tween(Tweens* tweens, TweenId id) : TweenControl(tweens, id) {}

    // Runs from the end value given at creation to the value the target has now;
    // the target jumps to the start at once. Set relative() before this.
    Tween& from();
    // Runs from `value` (applied at once) to the end value.
    Tween& from(float value);
    Tween& from(Vec2 value);
    Tween& from(Vec3 value);
    Tween& from(Color value);

private:
    Tween& fromValue(const TweenValue& value);
};

// A timeline of tweens and callbacks. Build it fully before its first frame.
class Sequence : public TweenControl<Sequence> {
public:
    Sequence() = default;
    Sequence(Tweens* tweens, TweenId id) : TweenControl(tweens, id) {}

    // Places `tween` at the current end of the timeline.
    Sequence& append(const Tween& tween);
    // Places `tween` at the start of the last placed tween or callback.
    Sequence& join(const Tween& tween);
    // Places `tween` at `seconds` from the start of the timeline.
    Sequence& insert(float seconds, const Tween& tween);
    // Lengthens the timeline by a pause.
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> callback);
    Sequence& insertCallback(float seconds, std::function<void()> callback);

    operator Tween() const { return Tween(tweens_, id_); }
};

class Tweens {
public:
    // The tween manager of `engine`, installed as its service on first use.
    static Tweens& of(Engine& engine);

    explicit Tweens(Engine& engine);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Transform tweens; `to` is the end value (an offset with relative()).
    Tween move(GameObject& object, Vec3 to, float duration);
    Tween moveLocal(GameObject& object, Vec3 to, float duration);
    Tween scale(GameObject& object, Vec3 to, float duration);
    Tween scale(GameObject& object, float to, float duration);
    // Rotation about z in degrees, interpolated as a plain number (720 spins twice).
    Tween rotate(GameObject& object, float degrees, float duration);
    Tween rotateLocal(GameObject& object, float degrees, float duration);

    // A value read through `get` when the tween starts and written through `set`
    // every frame; T is float, Vec2, Vec3 or Color.
    template <class T>
    Tween tweenValue(TweenTarget target, std::function<T()> get, std::function<void(T)> set, T to,
                     float duration) {
        static_assert(detail::tweenDims<T> > 0, "tweens carry float, Vec2, Vec3 or Color");
        auto g = [get = std::move(get)] { return detail::toTweenValue(get()); };
        auto s = [set = std::move(set)](const TweenValue& v) { set(detail::fromTweenValue<T>(v)); };
        return makeValue(target, detail::tweenDims<T>, std::move(g), std::move(s),
                         detail::toTweenValue(to), duration);
    }
    // The same from a fixed start value.
    template <class T>
    Tween tweenValue(TweenTarget target, T from, T to, std::function<void(T)> set, float duration) {
        return tweenValue<T>(target, std::function<T()>([from] { return from; }), std::move(set), to,
                             duration);
    }
    Tween tweenFloat(TweenTarget target, std::function<float()> get, std::function<void(float)> set,
                     float to, float duration) {
        return tweenValue<float>(target, std::move(get), std::move(set), to, duration);
    }
    Tween tweenColor(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set,
                     Color to, float duration) {
        return tweenValue<Color>(target, std::move(get), std::move(set), to, duration);
    }

    // Writes `text` through `set` one character (UTF-8 code point) at a time,
    // starting empty; rich-text tags are written whole and open ones are closed.
    Tween revealText(TweenTarget target, std::string text,
                     std::function<void(const std::string&)> set, float duration);
    // Runs `action` once after `seconds` (scaled time unless unscaled()).
    Tween delayedCall(TweenTarget target, float seconds, std::function<void()> action);
    // An empty sequence; it dies with `target` when one is given.
    Sequence sequence(TweenTarget target = {});

    bool isAlive(TweenId id) const;
    bool isPlaying(TweenId id) const;
    void pause(TweenId id);
    void play(TweenId id);
    void kill(TweenId id, bool complete = false);
    void complete(TweenId id);
    // Seconds from start to end, delay and loops included; infinity for endless loops.
    double totalDuration(TweenId id) const;
    // Kills the tweens of the object and of its components; returns how many.
    int killTweensOf(GameObject& object, bool complete = false);
    // Kills the tweens whose target is exactly this component.
    int killTweensOf(const Component& component, bool complete = false);
    int killAll(bool complete = false);
    // Tweens alive now, sequenced ones included.
    std::size_t liveCount() const;

private:
    template <class>
    friend class TweenControl;
    friend class Tween;
    friend class Sequence;
    struct Impl;

    Tween makeValue(TweenTarget target, int dims, std::function<TweenValue()> get,
                    std::function<void(const TweenValue&)> set, TweenValue to, float duration);
    void update();
    void objectDestroyed(GameObject& object);

    std::unique_ptr<Impl> impl_;
};

// Rich-text helpers of the text reveal, exposed for the UI text code.
// Visible characters of `text`: code points outside rich-text tags.
std::size_t richTextLength(std::string_view text);
// The first `visible` characters with their tags, open tags closed in order.
std::string richTextPrefix(std::string_view text, std::size_t visible);

}  // namespace engine
