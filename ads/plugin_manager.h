#pragma once
// Starts the analytics SDK's dependency check when the first scene has loaded,
// and raises the flag the game manager waits for before it fetches the remote
// configuration. A scene component found, never made (its flags are static).

#include <cstdint>

#include "core/singleton_mono_behavier.h"
#include "progress/level_table.h"

namespace engine {
class Engine;
}

class PluginManager : public SingletonMonoBehavier<PluginManager> {
public:
    // The analytics SDK's dependencies are available (false until a check says so).
    static inline bool init = false;
    // The version of the remote level-order file this build accepts.
    static constexpr int buildBundle = LevelTable::kBundleVersion;

    // InitCloudServices(); run once by the load hook, no game code calls it.
    static void Init();
    // Clears init and asks the analytics SDK to check its dependencies; init is
    // set when the latest check reports them available. A failure is logged
    // with its status and leaves init clear.
    static void InitCloudServices();

    // The platform's load-time hook: Init() once, when `engine` has loaded its
    // first scene. Call before that scene is opened.
    static void InstallLoadHook(engine::Engine& engine);

    std::string typeName() const override { return "PluginManager"; }

private:
    // Only the latest check may set init.
    static inline std::uint64_t checkGeneration_ = 0;
};
