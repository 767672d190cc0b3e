#pragma once
// The hook for the platform's tracking-permission request. This platform has
// no such request: Initialize() runs a routine that waits one frame and ends.

#include "core/i_service.h"
#include "core/tovani_singleton.h"
#include "platform/engine/core/routine.h"

namespace Tovani::ATT {

class AppTrackingTransparency : public Tovani::Singleton<AppTrackingTransparency>, public IService {
public:
    // Called by the SDK start-up once the network is reachable.
    void Initialize() override;

    std::string typeName() const override { return "AppTrackingTransparency"; }

private:
    engine::Routine RequestPermission();
};

}  // namespace Tovani::ATT
