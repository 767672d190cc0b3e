#pragma once
// The component that runs deferred calls (see Timer). It lives on a
// persistent object and switches itself off while it has nothing pending.

#include <functional>
#include <list>

#include "platform/engine/core/object.h"

struct DelayedAction {
    // Unscaled seconds since start at which the action is due.
    float timeToExecute = 0;
    std::function<void()> action;
    // Stored with the call; nothing reads it.
    bool forceEvenIfTargetIsInactive = false;
};

class TimerComponent : public engine::Component {
public:
    // Pending calls in request order.
    const std::list<DelayedAction>& delayedActions() const { return delayedActions_; }
    void AddDelayedAction(DelayedAction call) { delayedActions_.push_back(std::move(call)); }

protected:
    // Runs the calls due at this frame's unscaled time, in request order; calls
    // added meanwhile wait for the next frame. A call that throws is removed and
    // logged, and the rest that were due run next frame.
    void update() override;

private:
    // A list, so that the due entries collected before running stay valid while
    // actions add new ones.
    std::list<DelayedAction> delayedActions_;
};
