/*
 * Fills one component registry with the engine's types and then the game's, one call per feature
 * area, so that asset files can name them. The media source travels only through the engine's
 * options; the game's own calls get nothing but the registry. A new group of components needs its
 * call here before files that use it can load.
 */
#include "app/registration.h"

#include "ads/ads_registration.h"
#include "analytics/analytics_registry.h"
#include "core/core_components.h"
#include "core/scene_flow_registry.h"
#include "levelflow/levelflow_registry.h"
#include "platform/engine/builtin/engine_components.h"
#include "progress/progress_registry.h"
#include "puzzles/choose_sort_find/find_pick_components.h"
#include "puzzles/draw_move_erase/drag_components.h"
#include "puzzles/draw_move_erase/draw_erase_components.h"
#include "puzzles/draw_move_erase/hand_components.h"
#include "ui/effects_registration.h"
#include "ui/popups_registration.h"

namespace app {

void registerGameComponents(engine::ComponentRegistry& registry,
                            std::shared_ptr<engine::MediaSource> media) {
    engine::EngineComponentsOptions options;
    // Gives up this function's own reference, so the caller has to keep another for as long as the
    // media is needed, as validateAssets does with its local pointer.
    options.media = std::move(media);
    engine::registerEngineComponents(registry, options);
    registerCoreComponents(registry);
    registerProgressComponents(registry);
    registerAnalyticsComponents(registry);
    registerSceneFlowComponents(registry);
    registerEffectsComponents(registry);
    registerPopupComponents(registry);
    registerAdsComponents(registry);
    registerLevelflowComponents(registry);
    registerDragComponents(registry);
    registerDrawEraseComponents(registry);
    registerFindPickComponents(registry);
    registerHandComponents(registry);
}

}  // namespace app
