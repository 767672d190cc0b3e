#include "ads/app_tracking_transparency.h"

#include "platform/engine/core/log.h"

namespace Tovani::ATT {

void AppTrackingTransparency::Initialize() {
    engine::log("Initialize " + typeName());
    startRoutine(RequestPermission());
}

engine::Routine AppTrackingTransparency::RequestPermission() {
    // Where a platform asks the player for tracking permission; here nobody is asked.
    co_await engine::WaitFrame{};
}

}  // namespace Tovani::ATT
