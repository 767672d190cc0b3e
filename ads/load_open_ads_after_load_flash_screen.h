#pragma once
// Ties the first loading screen to the app-open ads: every progress report of
// the loader offers the manager a chance to show an ad, and once an app-open
// ad has been dismissed the loader may skip the rest of its minimum time.

#include "core/delegate.h"
#include "core/game_messages.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

class SceneAutoLoad;

namespace Tovani::Ads {

class LoadOpenAdsAfterLoadFlashScreen : public engine::Component {
public:
    // The loader; the one on the same object when not set.
    engine::Ref<SceneAutoLoad> sceneAutoLoad;

    void HandleAppOpenAdMessage(const GameMessages::AppOpenAdMessage& msg);
    void SkipFlashScreen();

    std::string typeName() const override { return "LoadOpenAdsAfterLoadFlashScreen"; }

protected:
    void start() override;
    void onDestroy() override;

private:
    bool subscribed_ = false;
};

}  // namespace Tovani::Ads
