/*
 * Stores the run's number on the engine itself as a service, so a new engine starts without one.
 */
#include "core/run_scope.h"

#include <atomic>
#include <memory>

#include "platform/engine/core/engine.h"

namespace {

struct RunMarker {
    std::uint64_t id = 0;
};

// Incremented before use, so the first run gets 1.
std::atomic<std::uint64_t> lastRunId{0};

}  // namespace

std::uint64_t currentRunId() {
    engine::Engine* e = engine::Engine::current();
    if (!e) return 0;
    if (auto* marker = e->service<RunMarker>()) return marker->id;
    auto marker = std::make_shared<RunMarker>(RunMarker{++lastRunId});
    e->setService<RunMarker>(marker);
    return marker->id;
}
