/*
 * Links two event sources to the loading screen: loader progress prompts the app-open ad manager,
 * and a CLOSED message coming back sets the loader's skipMinLoadingTime flag. start() makes both
 * links, and onDestroy() takes back the message handler.
 */
#include "ads/load_open_ads_after_load_flash_screen.h"

#include "ads/app_open_ad_manager.h"
#include "core/game_utils.h"
#include "core/scene_auto_load.h"

namespace Tovani::Ads {

void LoadOpenAdsAfterLoadFlashScreen::start() {
    if (!sceneAutoLoad.get()) sceneAutoLoad.reset(gameObject().getComponent<SceneAutoLoad>());
    if (SceneAutoLoad* loader = sceneAutoLoad.get())
        loader->onLoadingProgress.add([](float) {
            // Captures nothing from this component, so the callback holds no pointer that could
            // dangle if the loader outlives it.
            if (AppOpenAdManager* manager = AppOpenAdManager::Instance())
                manager->ShowAOAIfLoadedInLoadingTime();
        });
    // The handler is keyed by this, which lets onDestroy() name it again without keeping the
    // delegate; the body goes through a Ref and does nothing once the component is gone.
    GameUtils::AddHandler<GameMessages::AppOpenAdMessage>(
        Delegate<GameMessages::AppOpenAdMessage>::keyed(
            this, [self = engine::Ref<LoadOpenAdsAfterLoadFlashScreen>(this)](
                      const GameMessages::AppOpenAdMessage& m) {
                if (LoadOpenAdsAfterLoadFlashScreen* me = self.get()) me->HandleAppOpenAdMessage(m);
            }));
    subscribed_ = true;
}

void LoadOpenAdsAfterLoadFlashScreen::onDestroy() {
    if (subscribed_)
        GameUtils::RemoveHandler<GameMessages::AppOpenAdMessage>(
            Delegate<GameMessages::AppOpenAdMessage>::keyed(this, nullptr));
    subscribed_ = false;
}

void LoadOpenAdsAfterLoadFlashScreen::HandleAppOpenAdMessage(
    const GameMessages::AppOpenAdMessage& msg) {
    if (msg.AppOpenAdState == GameMessages::AppOpenAdState::CLOSED) SkipFlashScreen();
}

void LoadOpenAdsAfterLoadFlashScreen::SkipFlashScreen() {
    if (SceneAutoLoad* loader = sceneAutoLoad.get()) loader->skipMinLoadingTime = true;
}

}  // namespace Tovani::Ads
