#pragma once
// The loader of a loading screen: a moment after it starts it loads the scene
// it names, replacing the open scenes. With setActiveAfterLoad it holds the
// loaded scene back until the screen has been up for minLoadingTime seconds
// (or, with skipMinLoadingTime, until a banner is on screen), reporting the
// fraction of that time every frame, then asks for the banner and lets the
// scene open.

#include <memory>
#include <string>

#include "core/scene_name.h"
#include "platform/engine/core/callback_list.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace engine {
class SceneOperation;
}

class SceneAutoLoad : public engine::Component {
public:
    SceneName sceneNameToLoad = SceneName::Main;
    // Seconds; the run setting "minLoadingTime" replaces it when set.
    float minLoadingTime = 6;
    // Seconds of extra wait before the load starts.
    float delayLoadingTime = 0;
    bool skipMinLoadingTime = false;
    bool allowReload = false;
    bool setActiveAfterLoad = false;
    bool autoUnload = true;
    // The target scene is loaded, or being loaded.
    bool isLoaded = false;
    // Every frame of the hold, with the elapsed fraction of minLoadingTime
    // (past 1 once the time is up).
    engine::CallbackListOf<float> onLoadingProgress;
    // Each frame the scene is allowed to open until it has.
    engine::CallbackList onLoadSuccess;

    // Starts the load unless the target is loaded already and reloading is off.
    void LoadScene();

    // The load the last LoadScene() started, or null.
    const std::shared_ptr<engine::SceneOperation>& operation() const { return operation_; }

    std::string typeName() const override { return "SceneAutoLoad"; }

protected:
    void start() override;

private:
    engine::Routine Hold(std::shared_ptr<engine::SceneOperation> op);
    // elapsed ÷ minLoadingTime; 1 once a minimum of 0 or less has passed.
    float progressAt(float elapsed) const;

    std::shared_ptr<engine::SceneOperation> operation_;
};
