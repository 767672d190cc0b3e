/*
 * Binds names to the members of the scene-flow components in the engine's component registry. Each
 * entry pairs a string with a member pointer, so renaming a member in code leaves its registered
 * name unchanged unless the string is edited too.
 */
#include "core/scene_flow_registry.h"

#include "core/back_obj.h"
#include "core/base_scene.h"
#include "core/init.h"
#include "core/loading.h"
#include "core/scene_auto_load.h"
#include "core/scene_name.h"
#include "platform/engine/assets/registry.h"

void registerSceneFlowComponents(engine::ComponentRegistry& registry) {
    // A value added to SceneName needs its own pair here to be registered by name.
    registry.registerEnum<SceneName>(
        "SceneName",
        {{"Preload", SceneName::Preload}, {"Main", SceneName::Main}, {"Menu", SceneName::Menu}});
    // isLoaded is bound as well: if it is already true while allowReload is false, LoadScene
    // returns without loading.
    registry.add<SceneAutoLoad>("SceneAutoLoad")
        .field("sceneNameToLoad", &SceneAutoLoad::sceneNameToLoad)
        .field("minLoadingTime", &SceneAutoLoad::minLoadingTime)
        .field("delayLoadingTime", &SceneAutoLoad::delayLoadingTime)
        .field("skipMinLoadingTime", &SceneAutoLoad::skipMinLoadingTime)
        .field("allowReload", &SceneAutoLoad::allowReload)
        .field("setActiveAfterLoad", &SceneAutoLoad::setActiveAfterLoad)
        .field("autoUnload", &SceneAutoLoad::autoUnload)
        .field("isLoaded", &SceneAutoLoad::isLoaded)
        .callbacks("onLoadingProgress", &SceneAutoLoad::onLoadingProgress)
        .callbacks("onLoadSuccess", &SceneAutoLoad::onLoadSuccess)
        .op("LoadScene", &SceneAutoLoad::LoadScene);
    registry.add<Init>("Init").ref("sr", &Init::sr);
    // Only the bar is bound; the actions in sequence are not, so code has to fill them before
    // calling Invoke.
    registry.add<Loading>("Loading").ref("sr", &Loading::sr);
    registry.add<BaseScene>("BaseScene")
        .field("isLockEscape", &BaseScene::isLockEscape)
        .op("ProcessBackBtn", &BaseScene::ProcessBackBtn)
        .op("LoadPrevScene", &BaseScene::LoadPrevScene);
    registry.add<BackObj>("BackObj")
        .ref("closeBtn", &BackObj::closeBtn)
        .field("popUpShow", &BackObj::popUpShow)
        .field("popUpHide", &BackObj::popUpHide)
        .field("allowBack", &BackObj::allowBack)
        .field("timeAnimClose", &BackObj::timeAnimClose)
        .op("DoOff", &BackObj::DoOff)
        .op("DoOffNotDelay", &BackObj::DoOffNotDelay)
        .op("ShowStack", &BackObj::ShowStack)
        .op("PlayAnim", &BackObj::PlayAnim);
}
