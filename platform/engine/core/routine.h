#pragma once
// Step-wise routines on C++20 coroutines. A routine belongs to a component and
// is started through it; its first step runs at once, later steps run in the
// routine pass of the frame (see engine.h for the frame order). It stops when
// its component is destroyed or the component's object is deactivated.
//
//   engine::Routine Blink(float every) {
//       while (true) { co_await engine::WaitSeconds{every}; toggle(); }
//   }
//   startRoutine(Blink(0.5f));

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

// What a suspended routine waits for before its next step.
struct RoutineWait {
    enum class Kind { None, Frame, ScaledSeconds, RealSeconds, Until, Child };
    Kind kind = Kind::None;
    std::int64_t frame = 0;        // Frame: resume on a frame after this one
    double until = 0;              // seconds: resume when the clock reaches this
    std::function<bool()> ready;   // Until: resume when this returns true
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<> continuation;  // parent awaiting this routine
        promise_type* child = nullptr;         // innermost routine that is running
        promise_type* parent = nullptr;
        RoutineScheduler* scheduler = nullptr;
        bool done = false;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { destroy(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { auto h = h_; h_ = {}; return h; }

    // Awaiting a routine runs it as a child: its first step runs now and the
    // parent resumes the moment it finishes.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume();

private:
    explicit Routine(Handle h) : h_(h) {}
    void destroy() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

// Handle to a started routine; stale handles are detectably invalid.
struct RoutineId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineId&) const = default;
};

// Awaitables. Each suspends the current routine until the condition holds.
struct WaitFrame {};                         // the next frame
struct WaitSeconds { float seconds = 0; };  // seconds of scaled time
struct WaitRealtime { float seconds = 0; }; // seconds of real (unscaled) time
struct WaitUntil { std::function<bool()> ready; };

// Anything with isDone() can be awaited (asset loads, scene loads, web requests).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
};

namespace detail {
RoutineWait::Kind currentWaitKind();
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        h.promise().wait = std::move(wait);
    }
    void await_resume() const noexcept {}
};
WaitAwaiter makeWait(const WaitFrame&);
WaitAwaiter makeWait(const WaitSeconds&);
WaitAwaiter makeWait(const WaitRealtime&);
WaitAwaiter makeWait(WaitUntil);
}  // namespace detail

inline detail::WaitAwaiter operator co_await(WaitFrame w) { return detail::makeWait(w); }
inline detail::WaitAwaiter operator co_await(WaitSeconds w) { return detail::makeWait(w); }
inline detail::WaitAwaiter operator co_await(WaitRealtime w) { return detail::makeWait(w); }
inline detail::WaitAwaiter operator co_await(WaitUntil w) { return detail::makeWait(std::move(w)); }
inline detail::WaitAwaiter operator co_await(const AsyncOperation& op) {
    return detail::makeWait(WaitUntil{[&op] { return op.isDone(); }});
}
template <class T>
    requires std::is_base_of_v<AsyncOperation, T>
detail::WaitAwaiter operator co_await(const std::shared_ptr<T>& op) {
    return detail::makeWait(WaitUntil{[op] { return op->isDone(); }});
}

// Runs every started routine. Owned by the engine; game code uses
// Component::startRoutine and friends.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts a routine owned by `owner` (may be null for engine-owned routines) and
    // runs its first step now.
    RoutineId start(Routine routine, Component* owner);
    void stop(RoutineId id);
    void stopAllOf(const Component* owner);
    bool isRunning(RoutineId id) const;
    std::size_t runningCount() const;

    // Engine use: clock values for the waits, then one pass over all routines.
    void setClock(std::int64_t frame, double scaledTime, double realTime);
    void runPass();

    double scaledNow() const { return scaledNow_; }
    double realNow() const { return realNow_; }
    std::int64_t frame() const { return frame_; }

private:
    struct Entry {
        Routine::Handle root;
        const Component* owner = nullptr;
        std::uint32_t generation = 0;
        bool active = false;
        bool running = false;
        bool stopRequested = false;
    };
    // Resumes the innermost routine of entry `index`; cleans up if it ended or was stopped.
    void step(std::size_t index);
    void release(std::size_t index);
    bool due(const RoutineWait& w) const;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> freeSlots_;
    std::int64_t frame_ = 0;
    double scaledNow_ = 0, realNow_ = 0;
    int depth_ = 0;  // >0 while a step runs
    friend struct Routine::promise_type::FinalAwaiter;
    friend class Routine;
};

}  // namespace engine
