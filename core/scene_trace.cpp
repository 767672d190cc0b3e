/*
 * Records scene changes in the run's trace from two sides: loadSceneTraced() notes a request as it
 * passes it to the scene manager, and handlers on the engine's scene events note what opens and
 * goes.
 */
#include "core/scene_trace.h"

#include <cstdint>

#include "core/run_scope.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/trace.h"

namespace {

void traceScene(const std::string& name, const char* action) {
    engine::traceEvent("scene", {{"name", name}, {"action", action}});
}

}  // namespace

void installSceneTrace(engine::Engine& engine) {
    static std::uint64_t boundRun = 0;
    const std::uint64_t run = currentRunId();
    // One subscription per run id: binding twice in a run would write its events twice, while a
    // new run needs handlers of its own.
    if (boundRun == run) return;
    boundRun = run;
    engine.sceneLoaded.subscribe([](engine::Scene& s) { traceScene(s.name(), "activated"); });
    engine.sceneUnloaded.subscribe([](engine::Scene& s) { traceScene(s.name(), "unloaded"); });
}

std::shared_ptr<engine::SceneOperation> loadSceneTraced(engine::SceneManager& scenes,
                                                        const std::string& name,
                                                        engine::LoadSceneMode mode) {
    // Written before the load starts, so the request precedes in the trace whatever the load
    // itself raises.
    traceScene(name, "loading");
    return scenes.loadSceneAsync(name, mode);
}

std::shared_ptr<engine::SceneOperation> loadSceneTraced(engine::SceneManager& scenes,
                                                        int buildIndex,
                                                        engine::LoadSceneMode mode) {
    std::string name = scenes.sceneNameAt(buildIndex);
    // An index outside the build still shows in the trace, as its number.
    traceScene(name.empty() ? std::to_string(buildIndex) : name, "loading");
    return scenes.loadSceneAsync(buildIndex, mode);
}
