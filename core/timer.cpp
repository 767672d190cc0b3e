/*
 * Finds or makes the one timer component of the engine run and queues calls on it. The held
 * component and the quitting flag live in a state record tied to the run id, so nothing carries
 * over from one run to the next.
 */
#include "core/timer.h"

#include <cstdint>

#include "core/run_scope.h"
#include "core/timer_component.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"

namespace {

struct TimerState {
    std::uint64_t run = 0;
    bool isQuitting = false;
    bool quitBound = false;
    engine::Ref<TimerComponent> component;
};

// The state of the current engine run; a new run starts from nothing.
TimerState& state() {
    static TimerState s;
    const std::uint64_t now = currentRunId();
    if (s.run != now) s = TimerState{now};
    return s;
}

}  // namespace

void Timer::OnLoad() {
    engine::Engine* e = engine::Engine::current();
    if (!e) return;
    TimerState& s = state();
    if (s.quitBound) return;
    s.quitBound = true;
    const std::uint64_t run = s.run;
    // The handler keeps the run it was bound in, so a late quitting event from an earlier run
    // cannot mark the current one as quitting.
    e->quitting.subscribe([run] {
        TimerState& now = state();
        if (now.run == run) now.isQuitting = true;
    });
}

bool Timer::IsQuitting() {
    return state().isQuitting;
}

TimerComponent* Timer::Current() {
    return state().component.get();
}

TimerComponent* Timer::GetTimerComponent() {
    TimerState& s = state();
    if (TimerComponent* held = s.component.get()) return held;
    engine::Engine* e = engine::Engine::current();
    if (!e) return nullptr;
    TimerComponent* found = e->findObjectOfType<TimerComponent>();
    // While quitting, a timer already in the scenes is still found, but no new object is made.
    if (!found && !s.isQuitting) {
        engine::GameObject& object = e->createObject("Timer");
        found = object.addComponent<TimerComponent>();
        e->dontDestroyOnLoad(object);
    }
    s.component.reset(found);
    return found;
}

void Timer::DelayedCall(float delay, std::function<void()> action,
                        bool forceEvenIfObjectIsInactive) {
    engine::Engine* e = engine::Engine::current();
    if (!e || !e->isPlaying() || !action) return;
    TimerComponent* timer = GetTimerComponent();
    if (!timer) return;
    // The component switches itself off when its list is empty, so it must be switched on again or
    // the new call would never run. A delay of 0.5 asked for at 12.0 is due at 12.5.
    timer->setEnabled(true);
    timer->AddDelayedAction(DelayedAction{e->time().unscaledTime() + delay, std::move(action),
                                          forceEvenIfObjectIsInactive});
}

void Timer::AtEndOfFrame(std::function<void()> action, bool forceEvenIfObjectIsInactive) {
    DelayedCall(0, std::move(action), forceEvenIfObjectIsInactive);
}
