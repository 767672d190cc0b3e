#include "core/application_start.h"

#include <cstdint>

#include "core/message_router.h"
#include "core/run_scope.h"
#include "core/service_factory.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace {
// The engine run whose scene-unloaded event is bound, so that a second call
// in the same run does not reset twice per unload.
std::uint64_t boundRun = 0;
}  // namespace

void ApplicationStart::OnStartBeforeSceneLoad() {
    RegisterSceneEvent();
}

void ApplicationStart::RegisterSceneEvent() {
    ServiceFactory::Instance().RegisterSingleton<MessageRouter>();
    engine::Engine* e = engine::Engine::current();
    if (!e) {
        engine::logError("ApplicationStart: no engine; scene unloads will not reset the services");
        return;
    }
    const std::uint64_t run = currentRunId();
    if (boundRun == run) return;
    boundRun = run;
    e->sceneUnloaded.subscribe([](engine::Scene& scene) { OnSceneUnloaded(scene); });
}

void ApplicationStart::OnSceneUnloaded(engine::Scene&) {
    ServiceFactory& factory = ServiceFactory::Instance();
    if (auto router = factory.Resolve<MessageRouter>()) router->Reset();
    factory.Reset();
}
