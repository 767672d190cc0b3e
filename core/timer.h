#pragma once
// Deferred calls on unscaled (real) time: an action runs once, `delay`
// seconds from now, in the per-frame update of the persistent "Timer" object.
// The application calls Timer::OnLoad() once at start-up so that the timer
// knows when the application starts quitting; calls asked for while quitting,
// or when nothing is playing, are dropped.

#include <functional>

class TimerComponent;

class Timer {
public:
    static void DelayedCall(float delay, std::function<void()> action,
                            bool forceEvenIfObjectIsInactive = false);
    // DelayedCall(0, …): the action runs at the timer's next per-frame update.
    static void AtEndOfFrame(std::function<void()> action,
                             bool forceEvenIfObjectIsInactive = false);
    // Subscribes to the engine's quitting event, which sets IsQuitting.
    static void OnLoad();

    // Set once the application starts quitting (for the current engine run).
    static bool IsQuitting();
    // The timer component now held, or null.
    static TimerComponent* Current();

private:
    static TimerComponent* GetTimerComponent();
};
