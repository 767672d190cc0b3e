#pragma once
// The connection-check panel ("UI/Check Connect"): its retry button asks the
// reachability probe page ("connectivityCheckUrl"), or without one the
// operating system's network state (probeConnection); online, the panel goes,
// else it stays with the button live again. A tap while a check runs starts
// no second one.

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/ui_button.h"

class CheckConnection : public engine::Component {
public:
    // The retry button.
    engine::Ref<engine::Button> button;
    // The loading indicator, shown while a check runs.
    engine::Ref<engine::GameObject> load;
    // A check is running.
    bool checking = false;

    // Starts a check unless one is running.
    void Check();

    std::string typeName() const override { return "CheckConnection"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    void finished(bool ok);
    engine::SubscriptionId clickSub_ = 0;
};
