/*
 * Runs one tween, described by plain fields, between two fixed states: the authored state, read
 * once on the first play, and an end state computed from the fields. play() captures the first,
 * derives the second, has make() start the tween that fits the kind, and keeps only its id. The
 * tween then moves the target by itself; write() serves rewind() alone. Control calls act through
 * the stored id, and completion sets finished_, which blocks further plays until rewind() clears
 * it. The static ById calls apply the same operations to matching components in a subtree.
 */
#include "platform/engine/animation/tween_animation.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/animation/tween_color.h"

namespace engine {

namespace {

// Indexed by the enum's numeric value, so the order must match TweenAnimationKind: LocalRotate is
// 4 in both. A new kind needs its name at the same position and a larger array size.
constexpr std::array<std::string_view, 7> kKindNames = {"Move", "LocalMove", "Scale", "Rotate",
                                                        "LocalRotate", "Fade", "Color"};

bool sameName(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal is given no end for b. The casts are needed
    // because tolower is undefined for negative char values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns the number of components whose id matches, whether or not op changed anything: pausing
// one that is not playing still counts.
template <class Op>
int forEachWithId(GameObject& root, std::string_view id, Op op) {
    int n = 0;
    for (TweenAnimation* a : root.getComponentsInChildren<TweenAnimation>(true)) {
        if (a->id != id) continue;
        op(*a);
        ++n;
    }
    return n;
}

}  // namespace

std::string_view tweenAnimationKindName(TweenAnimationKind kind) {
    // There is no range check, so kind must be one of the enumerators.
    return kKindNames[static_cast<std::size_t>(kind)];
}

std::optional<TweenAnimationKind> tweenAnimationKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (sameName(name, kKindNames[i])) return static_cast<TweenAnimationKind>(i);
    return std::nullopt;
}

void TweenAnimation::start() {
    if (autoplay) play();
}

void TweenAnimation::onDestroy() {
    // Transform tweens target the object, which may outlive this component.
    if (tween_) Tweens::of(engine()).kill(tween_);
    tween_ = {};
}

TweenValue TweenAnimation::read() const {
    const Transform& t = gameObject().transform();
    switch (kind) {
        case TweenAnimationKind::Move: return detail::toTweenValue(t.position());
        case TweenAnimationKind::LocalMove: return detail::toTweenValue(t.localPosition());
        case TweenAnimationKind::Scale: return detail::toTweenValue(t.localScale());
        case TweenAnimationKind::Rotate: return detail::toTweenValue(t.rotation());
        case TweenAnimationKind::LocalRotate: return detail::toTweenValue(t.localRotation());
        case TweenAnimationKind::Fade:
        case TweenAnimationKind::Color: {
            // White stands in when no colour is registered; capture() tests for one before
            // calling, so the fallback is not stored as an authored state.
            auto access = TweenColorTargets::global().find(gameObject());
            Color c = access ? access->get() : Color::white();
            return kind == TweenAnimationKind::Fade ? detail::toTweenValue(c.a) : detail::toTweenValue(c);
        }
    }
    return {};
}

void TweenAnimation::write(const TweenValue& v) {
    Transform& t = gameObject().transform();
    switch (kind) {
        case TweenAnimationKind::Move: t.setPosition(detail::fromTweenValue<Vec3>(v)); break;
        case TweenAnimationKind::LocalMove: t.setLocalPosition(detail::fromTweenValue<Vec3>(v)); break;
        case TweenAnimationKind::Scale: t.setLocalScale(detail::fromTweenValue<Vec3>(v)); break;
        case TweenAnimationKind::Rotate: t.setRotation(v.v[0]); break;
        case TweenAnimationKind::LocalRotate: t.setLocalRotation(v.v[0]); break;
        case TweenAnimationKind::Fade:
        case TweenAnimationKind::Color: {
            auto access = TweenColorTargets::global().find(gameObject());
            if (!access) break;
            // A fade carries only alpha, in v[0], so the current colour is read back and its other
            // channels are kept.
            access->set(kind == TweenAnimationKind::Fade ? access->get().withAlpha(v.v[0])
                                                         : detail::fromTweenValue<Color>(v));
            break;
        }
    }
}

bool TweenAnimation::capture() {
    // Later plays must not read again: the target may by then stand midway or at the end, and the
    // start would drift with each run. On failure captured_ stays false, so the next play tries
    // again.
    if (captured_) return true;
    if (isColour() && !TweenColorTargets::global().find(gameObject())) {
        logWarning("TweenAnimation \"" + id + "\" on \"" + gameObject().name() + "\": kind " +
                   std::string(tweenAnimationKindName(kind)) + " needs a sprite, image, text or canvas group");
        return false;
    }
    authored_ = read();
    captured_ = true;
    return true;
}

// Relies on authored_ when relative is set, so callers make sure a capture has happened first.
TweenValue TweenAnimation::endState() const {
    TweenValue given;
    switch (kind) {
        case TweenAnimationKind::Move:
        case TweenAnimationKind::LocalMove:
        case TweenAnimationKind::Scale: given = detail::toTweenValue(endValue); break;
        case TweenAnimationKind::Rotate:
        case TweenAnimationKind::LocalRotate: given = detail::toTweenValue(endValue.z); break;
        case TweenAnimationKind::Fade: given = detail::toTweenValue(endAlpha); break;
        case TweenAnimationKind::Color: given = detail::toTweenValue(endColor); break;
    }
    if (relative)
        for (int i = 0; i < 4; ++i) given.v[i] += authored_.v[i];
    return given;
}

// The value passed in is already absolute. Setting relative() on the resulting tween as well would
// apply the offset twice.
Tween TweenAnimation::make(const TweenValue& to) {
    Tweens& tw = Tweens::of(engine());
    GameObject& o = gameObject();
    switch (kind) {
        case TweenAnimationKind::Move: return tw.move(o, detail::fromTweenValue<Vec3>(to), duration);
        case TweenAnimationKind::LocalMove: return tw.moveLocal(o, detail::fromTweenValue<Vec3>(to), duration);
        case TweenAnimationKind::Scale: return tw.scale(o, detail::fromTweenValue<Vec3>(to), duration);
        case TweenAnimationKind::Rotate: return tw.rotate(o, to.v[0], duration);
        case TweenAnimationKind::LocalRotate: return tw.rotateLocal(o, to.v[0], duration);
        case TweenAnimationKind::Fade: return fadeTo(tw, o, to.v[0], duration);
        case TweenAnimationKind::Color: return colorTo(tw, o, detail::fromTweenValue<Color>(to), duration);
    }
    return {};
}

void TweenAnimation::play() {
    Tweens& tw = Tweens::of(engine());
    // A live tween is either running, where this changes nothing, or paused, where it resumes. A
    // stale or empty id falls through to a new start.
    if (tw.isAlive(tween_)) {
        tw.play(tween_);
        return;
    }
    if (finished_ || !capture()) return;
    // Both ends are fixed here, so every play runs the same way whatever the
    // target shows now.
    const TweenValue endState = this->endState();
    // With from set the ends swap: authored x 0 and end x 5 run from 5 to 0.
    const TweenValue& first = from ? endState : authored_;
    const TweenValue& last = from ? authored_ : endState;
    Tween t = make(last);
    // A colour kind can still fail here, since capture() passes without looking once it has
    // succeeded and the colour component may have gone since.
    if (!t.isAlive()) return;
    // The start is applied at once, so the target jumps there before any delay runs. The overload
    // has to fit the number of floats the tween carries: one for angles and alpha, four for
    // colour, three for the rest.
    switch (kind) {
        case TweenAnimationKind::Rotate:
        case TweenAnimationKind::LocalRotate:
        case TweenAnimationKind::Fade: t.from(first.v[0]); break;
        case TweenAnimationKind::Color: t.from(detail::fromTweenValue<Color>(first)); break;
        default: t.from(detail::fromTweenValue<Vec3>(first)); break;
    }
    t.ease(ease).delay(delay).loops(loops, loopType).unscaled(unscaled).onComplete([this] {
        // Reached at the natural end or through complete(), but not after a plain kill. A stopped
        // animation is therefore not finished, and its next play begins from the start.
        finished_ = true;
        tween_ = {};
    });
    tween_ = t.id();
}

void TweenAnimation::rewind() {
    // The kill comes before the write, or the running tween would overwrite the restored value on
    // its next frame.
    Tweens::of(engine()).kill(tween_);
    tween_ = {};
    finished_ = false;
    // Before the first play there is no authored state, and the target has not been moved by this
    // animation.
    if (!captured_) return;
    write(from ? endState() : authored_);
}

void TweenAnimation::restart() {
    rewind();
    play();
}

void TweenAnimation::pause() { Tweens::of(engine()).pause(tween_); }

// Acts only on a live tween, so an animation that was never played does not jump to its end.
void TweenAnimation::complete() { Tweens::of(engine()).complete(tween_); }

void TweenAnimation::stop() {
    Tweens::of(engine()).kill(tween_);
    tween_ = {};
}

bool TweenAnimation::isPlaying() const { return Tweens::of(engine()).isPlaying(tween_); }

int TweenAnimation::playById(GameObject& root, std::string_view id) {
    return forEachWithId(root, id, [](TweenAnimation& a) { a.play(); });
}

int TweenAnimation::restartById(GameObject& root, std::string_view id) {
    return forEachWithId(root, id, [](TweenAnimation& a) { a.restart(); });
}

int TweenAnimation::rewindById(GameObject& root, std::string_view id) {
    return forEachWithId(root, id, [](TweenAnimation& a) { a.rewind(); });
}

int TweenAnimation::pauseById(GameObject& root, std::string_view id) {
    return forEachWithId(root, id, [](TweenAnimation& a) { a.pause(); });
}

int TweenAnimation::completeById(GameObject& root, std::string_view id) {
    return forEachWithId(root, id, [](TweenAnimation& a) { a.complete(); });
}

}  // namespace engine
