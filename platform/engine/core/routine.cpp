/*
 * Runs coroutines step by step from a table of reusable slots. start moves a routine into a slot
 * and takes its first step; runPass later resumes the innermost awaited routine of each slot whose
 * wait is due. Parent and child promises are linked while one awaits the other, and a child that
 * ends hands control straight back to its parent. Time waits read the clock of the scheduler that
 * is stepping, so setClock has to come before runPass. A stop requested during a routine's own
 * step takes effect when that step returns.
 */
#include "platform/engine/core/routine.h"

#include <cassert>
#include <exception>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/core/object.h"

namespace engine {
namespace {

// The scheduler whose routine is stepping right now, for the waits' clocks.
thread_local RoutineScheduler* tCurrent = nullptr;

// Restores the previous scheduler instead of null, because a routine may start another one during
// its step and still needs its own clock afterwards.
struct CurrentScope {
    RoutineScheduler* saved;
    explicit CurrentScope(RoutineScheduler* s) : saved(tCurrent) { tCurrent = s; }
    ~CurrentScope() { tCurrent = saved; }
};

}  // namespace

// The link is cut before the parent resumes; otherwise the next walk to the innermost routine
// would end at a finished one. The frame stays suspended here, so `done` and `error` can still be
// read until its owner destroys it.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.done = true;
    if (p.parent) p.parent->child = nullptr;
    if (p.continuation) return p.continuation;
    return std::noop_coroutine();
}

// Returning false lets the parent run on without suspending. While the child link is set, the
// scheduler steps the child and never tests the parent's own Child wait.
bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    assert(h_ && "awaiting an empty routine");
    auto& child = h_.promise();
    auto& up = parent.promise();
    child.parent = &up;
    child.scheduler = up.scheduler;
    up.child = &child;
    up.wait = RoutineWait{RoutineWait::Kind::Child};
    // First step now; the continuation is set only if the child suspends, so a
    // child that finishes at once simply lets the parent go on.
    h_.resume();
    if (child.done) {
        up.child = nullptr;
        return false;
    }
    child.continuation = parent;
    return true;
}

// An exception passes up one parent at a time; if none catches it, it ends in the root's `error`,
// which step logs.
void Routine::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

namespace detail {

WaitAwaiter makeWait(const WaitFrame&) {
    assert(tCurrent && "routine waits are only valid inside a started routine");
    return {RoutineWait{RoutineWait::Kind::Frame, tCurrent->frame(), 0, {}}};
}
// The deadline is fixed when the wait is made: 0.5 seconds asked for at 10.0 is due at 10.5, so
// passes at 10.4 and 10.6 resume it on the second.
WaitAwaiter makeWait(const WaitSeconds& w) {
    assert(tCurrent);
    return {RoutineWait{RoutineWait::Kind::ScaledSeconds, 0, tCurrent->scaledNow() + w.seconds, {}}};
}
WaitAwaiter makeWait(const WaitRealtime& w) {
    assert(tCurrent);
    return {RoutineWait{RoutineWait::Kind::RealSeconds, 0, tCurrent->realNow() + w.seconds, {}}};
}
WaitAwaiter makeWait(WaitUntil w) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, 0, std::move(w.ready)}};
}

}  // namespace detail

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        if (e.active && e.root) e.root.destroy();
    }
}

RoutineId RoutineScheduler::start(Routine routine, Component* owner) {
    if (!routine.valid()) return {};
    std::size_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = entries_.size();
        entries_.push_back({});
    }
    auto& e = entries_[index];
    e.root = routine.release();
    e.root.promise().scheduler = this;
    e.owner = owner;
    // Skips 0 on overflow, since a zero generation marks an empty id.
    e.generation = e.generation + 1 == 0 ? 1 : e.generation + 1;
    e.active = true;
    e.running = false;
    e.stopRequested = false;
    // Built before the step, which may grow `entries_` and leave `e` dangling. If the routine ends
    // in its first step, the returned id is already not running.
    RoutineId id{static_cast<std::uint32_t>(index), e.generation};
    step(index);
    return id;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!id || id.slot >= entries_.size()) return;
    auto& e = entries_[id.slot];
    if (!e.active || e.generation != id.generation) return;
    if (e.running) {
        e.stopRequested = true;  // destroyed when its current step returns
    } else {
        release(id.slot);
    }
}

void RoutineScheduler::stopAllOf(const Component* owner) {
    if (!owner) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto& e = entries_[i];
        if (!e.active || e.owner != owner) continue;
        if (e.running) {
            e.stopRequested = true;
        } else {
            release(i);
        }
    }
}

// False as soon as a stop is requested, even while the current step is still finishing.
bool RoutineScheduler::isRunning(RoutineId id) const {
    if (!id || id.slot >= entries_.size()) return false;
    const auto& e = entries_[id.slot];
    return e.active && e.generation == id.generation && !e.stopRequested;
}

std::size_t RoutineScheduler::runningCount() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += (e.active && !e.stopRequested) ? 1 : 0;
    return n;
}

void RoutineScheduler::setClock(std::int64_t frame, double scaledTime, double realTime) {
    frame_ = frame;
    scaledNow_ = scaledTime;
    realNow_ = realTime;
}

bool RoutineScheduler::due(const RoutineWait& w) const {
    switch (w.kind) {
        case RoutineWait::Kind::None: return true;
        // A wait made in frame 7 is due from frame 8 on, so it cannot resume twice in one frame.
        case RoutineWait::Kind::Frame: return frame_ > w.frame;
        case RoutineWait::Kind::ScaledSeconds: return scaledNow_ >= w.until;
        case RoutineWait::Kind::RealSeconds: return realNow_ >= w.until;
        case RoutineWait::Kind::Until: return !w.ready || w.ready();
        case RoutineWait::Kind::Child: return false;
    }
    return false;
}

void RoutineScheduler::runPass() {
    // Routines started during this pass wait for the next one.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& e = entries_[i];
        if (!e.active || e.running || e.stopRequested) continue;
        // An owner marked for destruction is torn down (stopping this) at the end of
        // the frame; until then it gets no more steps, as it gets no more updates.
        if (e.owner && !e.owner->isAlive()) continue;
        Routine::promise_type* inner = &e.root.promise();
        while (inner->child) inner = inner->child;
        if (!due(inner->wait)) continue;
        step(i);
    }
}

void RoutineScheduler::step(std::size_t index) {
    // The handle is copied because the entry may move when `entries_` grows; the coroutine frame
    // it points to does not.
    Routine::Handle root = entries_[index].root;
    Routine::promise_type* inner = &root.promise();
    while (inner->child) inner = inner->child;
    inner->wait = {};
    entries_[index].running = true;
    {
        CurrentScope scope(this);
        Routine::Handle::from_promise(*inner).resume();
    }
    // `entries_` may have grown during the step; index it afresh.
    auto& e = entries_[index];
    e.running = false;
    if (root.promise().done) {
        if (root.promise().error) logError("Routine failed: " + describeError(root.promise().error));
        release(index);
    } else if (e.stopRequested) {
        release(index);
    }
}

// The generation stays as it is; the next start in this slot raises it, which makes old ids stale.
void RoutineScheduler::release(std::size_t index) {
    auto& e = entries_[index];
    if (e.root) e.root.destroy();
    e.root = {};
    e.active = false;
    e.owner = nullptr;
    e.stopRequested = false;
    freeSlots_.push_back(static_cast<std::uint32_t>(index));
}

}  // namespace engine
