#pragma once
// Scenes of the build list (the catalogue's "scenes", build index = position):
// asynchronous loading by name or index with held activation, and unloading.
//
//   auto op = scenes.loadSceneAsync("Main");
//   op->setAllowSceneActivation(false);   // holds at progress 0.9
//   …
//   op->setAllowSceneActivation(true);    // activates at the next frame boundary
//
// Activation of a single-mode load, at a frame boundary: the open scenes are
// unloaded (each raising Engine::sceneUnloaded; objects that survive scene
// changes stay), then the new scene's objects are built and awoken, it becomes
// the active scene and Engine::sceneLoaded is raised. Unloading first means
// what the new scene sets up when it awakes is not undone by the old scene's
// unload handlers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/assets.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/routine.h"

namespace engine {

class Engine;
class Scene;

enum class LoadSceneMode { Single, Additive };

namespace detail {
struct SceneManagerCore;
}

class SceneOperation final : public AsyncOperation,
                             public std::enable_shared_from_this<SceneOperation> {
public:
    // 0 to 0.9 while the file loads, 0.9 while activation is held, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const override { return done_; }
    // While false a loaded scene waits at 0.9; true by default.
    bool allowSceneActivation() const { return allow_; }
    void setAllowSceneActivation(bool allow);
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    const std::string& sceneName() const { return name_; }
    // The loaded scene once active; null before that and once it is unloaded.
    Scene* scene() const { return scene_.get(); }
    // Runs on the main thread when the operation is done (at once if it is).
    void onCompleted(std::function<void(SceneOperation&)> callback);

private:
    friend struct detail::SceneManagerCore;
    friend class SceneManager;
    std::weak_ptr<detail::SceneManagerCore> core_;
    std::string name_;
    int buildIndex_ = -1;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    float progress_ = 0;
    bool allow_ = true;
    bool done_ = false;
    bool failed_ = false;
    bool activationPosted_ = false;
    std::string error_;
    AssetHandle load_;
    std::shared_ptr<const ObjectTemplate> contents_;
    Ref<Scene> scene_;
    std::vector<std::function<void(SceneOperation&)>> callbacks_;
};

class SceneManager {
public:
    // Both must outlive the manager.
    SceneManager(Engine& engine, Assets& assets);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    std::shared_ptr<SceneOperation> loadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> loadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene at the next frame boundary.
    std::shared_ptr<SceneOperation> unloadSceneAsync(const std::string& name);
    // Starts reading the file of a build scene on a worker, ahead of its load,
    // so that a later loadSceneAsync() of it finds the work done or under way.
    // Nothing is reported: the load reports as it would have. An index outside
    // the build is ignored.
    void prefetch(int buildIndex);

    // Raised on the main thread for every load that fails, once its operation
    // is done: for whoever must know without having started the load.
    Event<const SceneOperation&>& loadFailed();

    int sceneCountInBuild() const;
    // The name at a build index, or empty.
    std::string sceneNameAt(int buildIndex) const;

private:
    std::shared_ptr<detail::SceneManagerCore> core_;
};

}  // namespace engine
