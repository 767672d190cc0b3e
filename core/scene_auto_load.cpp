#include "core/scene_auto_load.h"

#include <cstdint>

#include "core/banner_ads.h"
#include "core/scene_flow_settings.h"
#include "core/scene_trace.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/reactive/reactive.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/prefs/settings.h"

namespace {
// Seconds between the loader starting and the load, on top of delayLoadingTime.
constexpr double kStartDelay = 0.15;
// Load progress at which a held scene is loaded and waits to open.
constexpr float kLoadedProgress = 0.9f;
}  // namespace

void SceneAutoLoad::start() {
    if (auto setting = minLoadingTimeSetting(engine::Settings::global())) minLoadingTime = *setting;
    engine::Ref<SceneAutoLoad> self(this);
    engine::timer(delayLoadingTime + kStartDelay)
        .subscribe([self](std::int64_t) {
            SceneAutoLoad* loader = self.get();
            if (!loader) return;
            const std::string target = ToString(loader->sceneNameToLoad);
            for (engine::Scene* scene : loader->engine().loadedScenes()) {
                if (scene->name() == target) loader->isLoaded = true;
            }
            loader->LoadScene();
        })
        .addTo(gameObject());
}

void SceneAutoLoad::LoadScene() {
    if (isLoaded && !allowReload) return;
    const std::string target = ToString(sceneNameToLoad);
    auto* scenes = engine().service<engine::SceneManager>();
    if (!scenes) {
        engine::logError("SceneAutoLoad: no scene manager, so " + target + " is not loaded");
        return;
    }
    // isLoaded also covers a load still under way, which has no copy to unload yet.
    if (isLoaded && autoUnload && engine().findScene(target)) scenes->unloadSceneAsync(target);
    operation_ = loadSceneTraced(*scenes, target);
    isLoaded = true;
    if (setActiveAfterLoad) startRoutine(Hold(operation_));
}

engine::Routine SceneAutoLoad::Hold(std::shared_ptr<engine::SceneOperation> op) {
    float elapsed = 0;
    op->setAllowSceneActivation(false);
    while (!op->isDone()) {
        const bool skip = skipMinLoadingTime && bannerAds().IsBannerOnScreen();
        if (op->progress() >= kLoadedProgress && (elapsed >= minLoadingTime || skip)) {
            bannerAds().ShowBannerIfAvailable();
            op->setAllowSceneActivation(true);
            onLoadSuccess.invoke();
        }
        elapsed += engine().time().deltaTime();
        onLoadingProgress.invoke(progressAt(elapsed));
        co_await engine::WaitFrame{};
    }
}

float SceneAutoLoad::progressAt(float elapsed) const {
    // No minimum: the time is up at once (and a bar is never fed 0 / 0).
    if (minLoadingTime <= 0) return 1;
    return elapsed / minLoadingTime;
}
