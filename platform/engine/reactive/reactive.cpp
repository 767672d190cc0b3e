/*
 * Runs the handles that end subscriptions and the timers that feed time-based streams. Subscribing
 * to a timer stream queues an entry in the current engine's hub; a routine started with the first
 * timer then wakes each frame, fires the entries that are due and passes their tick numbers to the
 * subscriber. Disposing the returned handle marks the entry done, and the end of a pass drops it.
 * Handles can also be gathered in a group or tied to a game object, whose destruction disposes
 * them.
 */
#include "platform/engine/reactive/reactive.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {

// ------------------------------------------------------------ Disposable

Disposable::Disposable(std::function<void()> onDispose)
    : state_(std::make_shared<State>(State{std::move(onDispose), false})) {}

// Copies of a handle share one state, so disposing one copy ends them all. The flag is set and the
// action moved out before the call, so an action that disposes its own handle returns at once
// instead of running twice.
void Disposable::dispose() const {
    if (!state_ || state_->disposed) return;
    state_->disposed = true;
    auto action = std::move(state_->action);
    state_->action = nullptr;
    if (action) action();
}

bool Disposable::isDisposed() const {
    return !state_ || state_->disposed;
}

// Ends a handle without running its action. The pointer must have come from a Disposable's state,
// since the cast from void checks nothing.
void detail::DisposableAccess::markEnded(const std::weak_ptr<void>& watched) {
    auto state = std::static_pointer_cast<Disposable::State>(watched.lock());
    if (!state || state->disposed) return;
    state->disposed = true;
    // Dropped outside the state: the action may hold the last reference to its caller's sink.
    auto action = std::move(state->action);
    state->action = nullptr;
}

const Disposable& Disposable::addTo(CompositeDisposable& group) const {
    group.add(*this);
    return *this;
}

// ------------------------------------------------------------ CompositeDisposable

void CompositeDisposable::add(Disposable d) {
    if (disposed_) {
        d.dispose();
        return;
    }
    if (d.isDisposed()) return;
    if (items_.size() >= pruneAt_) {
        // Long-lived groups collect many short subscriptions; drop the finished ones.
        std::erase_if(items_, [](const Disposable& x) { return x.isDisposed(); });
        // Waiting for double the survivors keeps the sweeps rare: 40 live members put the next one
        // at 80, while 5 put it at 16.
        pruneAt_ = std::max<std::size_t>(16, items_.size() * 2);
    }
    items_.push_back(std::move(d));
}

void CompositeDisposable::dispose() {
    // Set before clearing, so that anything a member adds during its dispose is ended at once by
    // add().
    disposed_ = true;
    clear();
}

void CompositeDisposable::clear() {
    // A member's dispose may add to or clear this group; work on a taken list.
    while (!items_.empty()) {
        // Anything added to an open group meanwhile lands in the emptied list and is disposed on
        // the next round.
        auto taken = std::move(items_);
        items_.clear();
        for (auto& d : taken) d.dispose();
    }
}

std::size_t CompositeDisposable::size() const {
    return static_cast<std::size_t>(std::count_if(
        items_.begin(), items_.end(), [](const Disposable& d) { return !d.isDisposed(); }));
}

// ------------------------------------------------------------ errors

TimeoutError::TimeoutError(double seconds)
    : std::runtime_error("stream timed out after " + std::to_string(seconds) + " s"),
      seconds_(seconds) {}

namespace detail {

void reportUnhandledStreamError(const std::exception_ptr& e) {
    logError("Unhandled stream error: " + describeError(e));
}

// ------------------------------------------------------------ the per-engine hub

namespace {

struct TimerEntry {
    double due = 0;
    double period = 0;  // 0: one-shot
    TimeKind kind = TimeKind::Scaled;
    std::int64_t madeInFrame = 0;  // routine-pass frame number when scheduled
    std::uint64_t order = 0;
    std::int64_t ticks = 0;
    std::function<void(std::int64_t)> fire;
    bool done = false;
};

// Timers and object-lifetime ties of one engine. Lives in the engine's
// services, so it goes with its engine; everything outside holds it weakly.
class ReactiveHub {
public:
    explicit ReactiveHub(Engine& engine) : engine_(engine) {}

    static std::shared_ptr<ReactiveHub> of(Engine& engine) {
        if (auto* hub = engine.service<HubSlot>()) return hub->hub;
        auto slot = std::make_shared<HubSlot>();
        slot->hub = std::make_shared<ReactiveHub>(engine);
        engine.setService<HubSlot>(slot);
        // The hub holds a plain reference to the engine, so the subscription must not keep the hub
        // alive on its own.
        std::weak_ptr<ReactiveHub> weak = slot->hub;
        engine.objectDestroyed.subscribe([weak](GameObject& o) {
            if (auto h = weak.lock()) h->onObjectDestroyed(o);
        });
        return slot->hub;
    }

    Disposable schedule(double seconds, double period, TimeKind kind,
                        std::function<void(std::int64_t)> fire) {
        auto entry = std::make_shared<TimerEntry>();
        // A negative delay counts as zero. Scheduled at 10.0 with a delay of 2, the timer is due
        // at 12.0 on the clock it chose.
        entry->due = now(kind) + std::max(0.0, seconds);
        entry->period = period;
        entry->kind = kind;
        entry->madeInFrame = engine_.routines().frame();
        entry->order = nextOrder_++;
        entry->fire = std::move(fire);
        timers_.push_back(entry);
        ensureDriver();
        std::weak_ptr<TimerEntry> weak = entry;
        return Disposable([weak] {
            if (auto e = weak.lock()) {
                e->done = true;
                // Not erased here: a pass may be walking the list.
                auto f = std::move(e->fire);
                e->fire = nullptr;
            }
        });
    }

    void tie(GameObject& object, const Disposable& d) {
        // Keyed by address, so the list must go when the object does; otherwise a new object at
        // that address would inherit it.
        auto& list = tied_[&object];
        // An object may tie many short timers over its life; drop the finished ones now and then.
        if (list.size() >= 16 && list.size() % 16 == 0)
            std::erase_if(list, [](const Disposable& x) { return x.isDisposed(); });
        list.push_back(d);
    }

private:
    struct HubSlot {
        std::shared_ptr<ReactiveHub> hub;
    };

    double now(TimeKind kind) const {
        return kind == TimeKind::Scaled ? engine_.time().timeAsDouble()
                                        : engine_.time().unscaledTimeAsDouble();
    }

    void ensureDriver() {
        if (driverRunning_) return;
        driverRunning_ = true;
        engine_.routines().start(drive(engine_.service<HubSlot>()->hub), nullptr);
    }

    // Holding the hub weakly across the wait lets it go with the engine; the strong pointer lasts
    // only for one pass.
    static Routine drive(std::weak_ptr<ReactiveHub> weak) {
        while (true) {
            co_await WaitFrame{};
            auto hub = weak.lock();
            if (!hub) co_return;
            hub->runPass();
        }
    }

    // Due timers are collected before any fires, so callbacks may schedule more without disturbing
    // the walk. A timer made in frame 7 can fire in frame 8 at the earliest, even with no delay.
    void runPass() {
        const std::int64_t frame = engine_.routines().frame();
        std::vector<std::shared_ptr<TimerEntry>> due;
        for (auto& t : timers_) {
            if (!t->done && t->madeInFrame < frame && now(t->kind) >= t->due) due.push_back(t);
        }
        std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
            return a->due != b->due ? a->due < b->due : a->order < b->order;
        });
        for (auto& t : due) {
            if (t->done) continue;  // disposed by a callback before it
            std::int64_t tick = t->ticks++;
            if (t->period > 0) {
                // Stepping from the due time avoids drift: with a period of 1 and due at 5.0,
                // firing at 5.3 sets 6.0. If a long frame delays the firing to 7.2, 6.0 is already
                // past, so the next is 8.2 and the missed ticks are dropped.
                t->due += t->period;
                if (t->due <= now(t->kind)) t->due = now(t->kind) + t->period;
            } else {
                t->done = true;
            }
            auto fire = t->fire;  // the callback may dispose the timer and free its own function
            if (!fire) continue;
            try {
                fire(tick);
            } catch (...) {
                logError("Timer callback failed: " + describeError(std::current_exception()));
                // A throwing callback ends its own timer; the rest of the pass goes on.
                t->done = true;
                t->fire = nullptr;
            }
        }
        std::erase_if(timers_, [](auto& t) { return t->done; });
    }

    void onObjectDestroyed(GameObject& object) {
        auto it = tied_.find(&object);
        if (it == tied_.end()) return;
        auto list = std::move(it->second);
        // Taken out of the map before disposing, because a dispose action may tie new handles and
        // change the map under the loop.
        tied_.erase(it);
        for (auto& d : list) d.dispose();
    }

    Engine& engine_;
    std::vector<std::shared_ptr<TimerEntry>> timers_;
    std::unordered_map<const GameObject*, std::vector<Disposable>> tied_;
    std::uint64_t nextOrder_ = 1;
    bool driverRunning_ = false;
};

}  // namespace

bool haveEngine() {
    return Engine::current() != nullptr;
}

Disposable startTimer(double seconds, double period, TimeKind kind,
                      std::function<void(std::int64_t)> fire) {
    Engine* e = Engine::current();
    assert(e && "reactive timers need an engine");
    return ReactiveHub::of(*e)->schedule(seconds, period, kind, std::move(fire));
}

void tieToObject(GameObject& object, const Disposable& d) {
    ReactiveHub::of(object.engine())->tie(object, d);
}

}  // namespace detail

const Disposable& Disposable::addTo(GameObject& object) const {
    if (isDisposed()) return *this;
    if (!object.isAlive()) {
        dispose();
        return *this;
    }
    detail::tieToObject(object, *this);
    return *this;
}

// ------------------------------------------------------------ sources

namespace {

Observable<std::int64_t> timeSource(double seconds, double period, TimeKind kind) {
    return Observable<std::int64_t>([seconds, period, kind](Subscriber<std::int64_t> s) {
        if (!detail::haveEngine()) {
            s.error(std::make_exception_ptr(std::logic_error("reactive timer without an engine")));
            return Disposable();
        }
        return detail::startTimer(seconds, period, kind, [s, period](std::int64_t tick) {
            s.next(tick);
            // A one-shot stream completes after its single value, 0; an interval has a positive
            // period and does not complete by itself.
            if (period <= 0) s.completed();
        });
    });
}

}  // namespace

Observable<std::int64_t> timer(double seconds, TimeKind kind) {
    return timeSource(seconds, 0, kind);
}

Observable<std::int64_t> interval(double period, TimeKind kind) {
    assert(period > 0 && "an interval needs a positive period");
    // Without asserts, a non-positive period ticks once a frame.
    const double p = period > 0 ? period : 1e-9;
    // The first tick comes after one full period, not on subscribing.
    return timeSource(p, p, kind);
}

}  // namespace engine
