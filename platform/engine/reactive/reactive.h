#pragma once
// Reactive streams on the engine's frame, main thread only.
//
// An Observable<T> is cold: each subscribe() starts its own run of the source
// (its own timer, its own add-handler call) and returns a Disposable that ends
// it. A subscriber gets any number of next values, then at most one of error
// or completed; nothing reaches it after that or after dispose().
//
// Timers are checked once per frame in the routine pass (see engine.h), by one
// engine-owned routine per engine:
//   - timer(s) fires in the first pass whose clock reads at least
//     (clock when subscribed) + s, and never in the frame it was subscribed in
//     (a subscription made between frames counts as made in the frame before);
//   - interval(p) fires at +p, +2p, … at most once per frame; after a stall
//     longer than a period it goes on p after the late tick, without a burst;
//   - timers due in the same pass fire in due order, ties in subscribe order;
//   - scaled timers stand still while the time scale is 0, unscaled ones not.
// The headless clock is fixed-step, so the frame a timer fires on is exact.
//
//   engine::timer(0.1).subscribe([this](auto) { collider->setEnabled(false); })
//       .addTo(gameObject());

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/log.h"

namespace engine {

class GameObject;
class CompositeDisposable;
namespace detail {
struct DisposableAccess;
}

// Ends a subscription. Copies share one state: disposing any copy disposes it.
// Dropping the last copy does NOT dispose (fire-and-forget subscriptions keep
// running); tie long-lived ones to an object with addTo. A subscription lives
// as long as its source holds it: a handle does not keep it alive.
class Disposable {
public:
    // An empty handle: dispose() does nothing and isDisposed() is true.
    Disposable() = default;
    explicit Disposable(std::function<void()> onDispose);

    // Runs the dispose action once; later calls do nothing. Safe to call from
    // inside a callback of the subscription it ends.
    void dispose() const;
    bool isDisposed() const;

    // Disposes this when `object` is destroyed, or at once if its destruction
    // has already been requested. Returns *this for chaining.
    const Disposable& addTo(GameObject& object) const;
    const Disposable& addTo(CompositeDisposable& group) const;

private:
    friend struct detail::DisposableAccess;
    struct State {
        std::function<void()> action;
        bool disposed = false;
    };
    std::shared_ptr<State> state_;
};

namespace detail {
// Lets a subscription mark its handle disposed when it ends by itself
// (completed or errored), so groups and object ties can drop it.
struct DisposableAccess {
    static std::weak_ptr<void> watch(const Disposable& d) { return d.state_; }
    static void markEnded(const std::weak_ptr<void>& watched);
};
}  // namespace detail

// A group of subscriptions disposed together. Disposes what it holds when it
// is destroyed, so a component may keep one as a member.
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable() { dispose(); }
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    // Disposed at once if the group has been disposed.
    void add(Disposable d);
    // Disposes everything held, in the order added; later adds are disposed at once.
    void dispose();
    // Disposes everything held; the group takes new members afterwards.
    void clear();
    bool isDisposed() const { return disposed_; }
    // Members held that are not disposed yet.
    std::size_t size() const;

private:
    std::vector<Disposable> items_;
    std::size_t pruneAt_ = 16;
    bool disposed_ = false;
};

// The error a timeout() stream ends with.
class TimeoutError : public std::runtime_error {
public:
    explicit TimeoutError(double seconds);
    double seconds() const { return seconds_; }

private:
    double seconds_;
};

// Which clock a time-based source reads.
enum class TimeKind { Scaled, Unscaled };

template <class T>
class Observable;

namespace detail {

void reportUnhandledStreamError(const std::exception_ptr& e);

// The downstream end of one subscription. Once stopped (disposed, errored or
// completed) it passes nothing on, disposes its upstream and lets go of the
// callbacks (after the callback running now returns, if any).
template <class T>
class SinkState {
public:
    SinkState(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError,
              std::function<void()> onCompleted)
        : onNext_(std::move(onNext)),
          onError_(std::move(onError)),
          onCompleted_(std::move(onCompleted)) {}

    bool stopped() const { return stopped_; }

    void next(const T& value) {
        if (stopped_ || !onNext_) return;
        Depth guard(*this);
        onNext_(value);
    }
    void error(std::exception_ptr e) {
        if (stopped_) return;
        stopped_ = true;
        {
            Depth guard(*this);
            if (onError_) {
                onError_(e);
            } else {
                reportUnhandledStreamError(e);
            }
        }
        finish();
    }
    void completed() {
        if (stopped_) return;
        stopped_ = true;
        {
            Depth guard(*this);
            if (onCompleted_) onCompleted_();
        }
        finish();
    }
    void dispose() {
        stopped_ = true;
        finish();
    }
    // The handle subscribe() returned, marked disposed when this ends by itself.
    void watchHandle(std::weak_ptr<void> handle) { handle_ = std::move(handle); }
    // Takes the source's own disposable; disposes it at once if already stopped.
    void attachUpstream(Disposable up) {
        if (stopped_) {
            up.dispose();
            return;
        }
        upstream_ = std::move(up);
    }

private:
    struct Depth {
        SinkState& s;
        explicit Depth(SinkState& state) : s(state) { ++s.depth_; }
        ~Depth() {
            if (--s.depth_ == 0 && s.stopped_) s.release();
        }
    };
    void finish() {
        Disposable up = std::move(upstream_);
        upstream_ = Disposable();
        up.dispose();
        auto handle = std::move(handle_);
        handle_.reset();
        DisposableAccess::markEnded(handle);
        if (depth_ == 0) release();
    }
    void release() {
        // Moved out first: destroying a callback may drop the last reference to this.
        auto n = std::move(onNext_);
        auto e = std::move(onError_);
        auto c = std::move(onCompleted_);
        onNext_ = nullptr;
        onError_ = nullptr;
        onCompleted_ = nullptr;
    }

    std::function<void(const T&)> onNext_;
    std::function<void(std::exception_ptr)> onError_;
    std::function<void()> onCompleted_;
    Disposable upstream_;
    std::weak_ptr<void> handle_;
    int depth_ = 0;
    bool stopped_ = false;
};

// Schedules a timer on the current engine; `fire` gets the tick number (0, 1, …).
// period 0: one-shot. Returns a disposable that cancels it. Requires an engine.
Disposable startTimer(double seconds, double period, TimeKind kind,
                      std::function<void(std::int64_t)> fire);
bool haveEngine();

}  // namespace detail

// What an Observable's source function is given: where to send values.
template <class T>
class Subscriber {
public:
    explicit Subscriber(std::shared_ptr<detail::SinkState<T>> sink) : sink_(std::move(sink)) {}
    // Each call keeps the sink alive while it runs: the callback may end the
    // subscription and free whatever holds this Subscriber.
    void next(const T& value) const {
        auto keep = sink_;
        keep->next(value);
    }
    void error(std::exception_ptr e) const {
        auto keep = sink_;
        keep->error(std::move(e));
    }
    void completed() const {
        auto keep = sink_;
        keep->completed();
    }
    // True once the subscription has ended; a source may stop producing.
    bool isStopped() const { return sink_->stopped(); }

private:
    std::shared_ptr<detail::SinkState<T>> sink_;
};

template <class T>
class Observable {
public:
    // The source: called once per subscribe; returns what stops it.
    using Source = std::function<Disposable(Subscriber<T>)>;

    explicit Observable(Source source) : source_(std::move(source)) {}

    // onError absent: an error is logged. Returns the handle that ends the subscription.
    Disposable subscribe(std::function<void(const T&)> onNext,
                         std::function<void(std::exception_ptr)> onError = {},
                         std::function<void()> onCompleted = {}) const {
        auto sink = std::make_shared<detail::SinkState<T>>(std::move(onNext), std::move(onError),
                                                           std::move(onCompleted));
        // The source keeps the sink alive; the handle only reaches it, so that a
        // source that goes away takes its subscribers with it.
        std::weak_ptr<detail::SinkState<T>> weak = sink;
        Disposable handle([weak] {
            if (auto s = weak.lock()) s->dispose();
        });
        // Watched before the source runs: a source may end during subscribe.
        sink->watchHandle(detail::DisposableAccess::watch(handle));
        sink->attachUpstream(source_(Subscriber<T>(sink)));
        return handle;
    }

    // Values for which `keep` is true.
    Observable where(std::function<bool(const T&)> keep) const {
        Observable src = *this;
        return Observable([src, keep](Subscriber<T> down) {
            return src.subscribe(
                [down, keep](const T& v) {
                    if (keep(v)) down.next(v);
                },
                [down](std::exception_ptr e) { down.error(e); }, [down] { down.completed(); });
        });
    }

    // Each value mapped through `f`.
    template <class F>
    auto select(F f) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
        using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
        Observable src = *this;
        return Observable<R>([src, f](Subscriber<R> down) {
            return src.subscribe([down, f](const T& v) mutable { down.next(f(v)); },
                                 [down](std::exception_ptr e) { down.error(e); },
                                 [down] { down.completed(); });
        });
    }

    // The first n values, then completed (n <= 0: completed at once).
    Observable take(int n) const {
        Observable src = *this;
        return Observable([src, n](Subscriber<T> down) {
            if (n <= 0) {
                down.completed();
                return Disposable();
            }
            auto left = std::make_shared<int>(n);
            return src.subscribe(
                [down, left](const T& v) {
                    if (*left <= 0) return;
                    --*left;
                    down.next(v);
                    if (*left == 0) down.completed();
                },
                [down](std::exception_ptr e) { down.error(e); }, [down] { down.completed(); });
        });
    }

    // Values that differ from the one before (the first always passes).
    Observable distinctUntilChanged() const {
        Observable src = *this;
        return Observable([src](Subscriber<T> down) {
            auto last = std::make_shared<std::optional<T>>();
            return src.subscribe(
                [down, last](const T& v) {
                    if (*last && **last == v) return;
                    *last = v;
                    down.next(v);
                },
                [down](std::exception_ptr e) { down.error(e); }, [down] { down.completed(); });
        });
    }

    // Ends with a TimeoutError when no value comes within `seconds` of
    // subscribing or of the value before; a completion or error of the source
    // before that passes through and stops the clock.
    Observable timeout(double seconds, TimeKind kind = TimeKind::Scaled) const;

private:
    Source source_;
};

// --- sources ----------------------------------------------------------------

// Emits 0 once, `seconds` from subscribing, then completes.
Observable<std::int64_t> timer(double seconds, TimeKind kind = TimeKind::Scaled);
// Emits 0, 1, 2, … every `period` seconds (period must be > 0).
Observable<std::int64_t> interval(double period, TimeKind kind = TimeKind::Scaled);

// A handler whose identity is its pointer, so that one remove call finds the
// matching add.
template <class T>
using EventHandler = std::shared_ptr<const std::function<void(const T&)>>;

// A stream over an add/remove pair: subscribing adds a new handler, disposing
// removes that same handler.
template <class T>
Observable<T> fromEvent(std::function<void(const EventHandler<T>&)> add,
                        std::function<void(const EventHandler<T>&)> remove) {
    return Observable<T>([add, remove](Subscriber<T> s) {
        auto handler =
            std::make_shared<const std::function<void(const T&)>>([s](const T& v) { s.next(v); });
        add(handler);
        // Held weakly: a source that has dropped the handler needs no remove call.
        std::weak_ptr<const std::function<void(const T&)>> weak = handler;
        return Disposable([remove, weak] {
            if (auto h = weak.lock()) remove(h);
        });
    });
}

// A stream that calls `subscribe` with its subscriber (like Observable's constructor).
template <class T>
Observable<T> create(typename Observable<T>::Source source) {
    return Observable<T>(std::move(source));
}

// Broadcasts to everyone subscribed at the moment of each call. Copies share
// one subject. After onError or onCompleted it takes nothing more, and late
// subscribers get that ending at once.
template <class T>
class Subject {
public:
    Subject() : state_(std::make_shared<State>()) {}

    void onNext(const T& value) const {
        if (state_->ended) return;
        auto snapshot = state_->subscribers;
        for (auto& [id, s] : snapshot)
            if (state_->has(id)) s.next(value);
    }
    void onError(std::exception_ptr e) const {
        if (state_->ended) return;
        state_->ended = true;
        state_->error = e;
        auto snapshot = std::move(state_->subscribers);
        state_->subscribers.clear();
        for (auto& [id, s] : snapshot) s.error(e);
    }
    void onCompleted() const {
        if (state_->ended) return;
        state_->ended = true;
        auto snapshot = std::move(state_->subscribers);
        state_->subscribers.clear();
        for (auto& [id, s] : snapshot) s.completed();
    }
    bool hasObservers() const { return !state_->subscribers.empty(); }

    Observable<T> asObservable() const {
        std::shared_ptr<State> strong = state_;
        return Observable<T>([strong](Subscriber<T> s) {
            if (strong->ended) {
                if (strong->error) {
                    s.error(strong->error);
                } else {
                    s.completed();
                }
                return Disposable();
            }
            std::uint64_t id = strong->nextId++;
            strong->subscribers.emplace_back(id, s);
            std::weak_ptr<State> w = strong;
            return Disposable([w, id] {
                if (auto st = w.lock())
                    std::erase_if(st->subscribers, [id](auto& p) { return p.first == id; });
            });
        });
    }

private:
    struct State {
        std::vector<std::pair<std::uint64_t, Subscriber<T>>> subscribers;
        std::uint64_t nextId = 1;
        bool ended = false;
        std::exception_ptr error;
        bool has(std::uint64_t id) const {
            for (auto& p : subscribers)
                if (p.first == id) return true;
            return false;
        }
    };
    std::shared_ptr<State> state_;
};

// --- definitions that need the sources ---------------------------------------

template <class T>
Observable<T> Observable<T>::timeout(double seconds, TimeKind kind) const {
    Observable src = *this;
    return Observable([src, seconds, kind](Subscriber<T> down) {
        auto clock = std::make_shared<Disposable>();
        auto arm = [clock, down, seconds, kind] {
            clock->dispose();
            *clock = timer(seconds, kind).subscribe([down, seconds](std::int64_t) {
                down.error(std::make_exception_ptr(TimeoutError(seconds)));
            });
        };
        arm();
        Disposable inner = src.subscribe(
            [arm, down](const T& v) {
                arm();
                down.next(v);
            },
            [clock, down](std::exception_ptr e) {
                clock->dispose();
                down.error(e);
            },
            [clock, down] {
                clock->dispose();
                down.completed();
            });
        return Disposable([clock, inner] {
            clock->dispose();
            inner.dispose();
        });
    });
}

}  // namespace engine
