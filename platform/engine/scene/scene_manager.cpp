/*
 * Loads and unloads scenes asynchronously, reporting through shared SceneOperation objects. A load
 * by name looks up the catalogue and starts an asset load, whose callback hands the result to
 * loaded(); that activates the scene at once or leaves it held until setAllowSceneActivation(true)
 * posts the activation. Unloads, and failures found before a load starts, go through the engine's
 * main-thread queue. Queued work holds the core only weakly, so it does nothing once the manager
 * is gone.
 */
#include "platform/engine/scene/scene_manager.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {
namespace detail {

struct SceneManagerCore : std::enable_shared_from_this<SceneManagerCore> {
    SceneManagerCore(Engine& e, Assets& a) : engine(e), assets(a) {}
    Engine& engine;
    Assets& assets;
    Event<const SceneOperation&> loadFailed;

    // Setting done_ first makes a callback registered from inside another run at once through
    // onCompleted(). Moving the list out keeps the loop independent of the operation's own vector.
    void complete(SceneOperation& op) {
        op.done_ = true;
        auto callbacks = std::move(op.callbacks_);
        op.callbacks_.clear();
        for (auto& cb : callbacks) cb(op);
    }

    // The operation's own callbacks run before loadFailed, so its listeners see an operation that
    // is already done. Unloads pass `load` as false and do not raise the event.
    void fail(SceneOperation& op, const std::string& error, bool load = true) {
        op.failed_ = true;
        op.error_ = error;
        logError("Scene operation failed: " + error);
        complete(op);
        if (load) loadFailed.invoke(op);
    }

    // Delivers a failure at the next frame boundary, as every outcome is.
    void failLater(const std::shared_ptr<SceneOperation>& op, std::string error) {
        engine.mainThread().post([self = weak_from_this(), op, error = std::move(error)] {
            if (auto core = self.lock()) core->fail(*op, error);
        });
    }

    void loaded(const std::shared_ptr<SceneOperation>& op, const AssetHandle& handle) {
        if (op->done_) return;
        // Contents and error are both read before release() gives up the operation's own hold on
        // the load.
        auto contents = handle.as<ObjectTemplate>();
        std::string error = handle.error();
        op->load_.release();
        if (!contents) return fail(*op, error);
        op->contents_ = std::move(contents);
        op->progress_ = 0.9f;
        if (op->allow_) activate(*op);
    }

    void postActivation(const std::shared_ptr<SceneOperation>& op) {
        // Allowing activation twice before the frame boundary queues one task, not two.
        if (op->activationPosted_) return;
        op->activationPosted_ = true;
        engine.mainThread().post([self = weak_from_this(), op] {
            if (auto core = self.lock()) core->activate(*op);
        });
    }

    // At a frame boundary only: unloading destroys objects at once.
    void activate(SceneOperation& op) {
        // No contents means the load has not delivered yet or an earlier activation used them up,
        // so a repeated call does nothing.
        if (op.done_ || !op.contents_) return;
        if (op.mode_ == LoadSceneMode::Single) {
            for (Scene* s : engine.loadedScenes()) engine.unloadScene(*s);
        }
        Scene& scene = engine.createScene(op.name_, op.buildIndex_);
        InstantiateOptions options;
        options.scene = &scene;
        options.cloneNames = false;
        op.contents_->instantiateAll(engine, options);
        op.contents_.reset();
        if (op.mode_ == LoadSceneMode::Single) engine.setActiveScene(scene);
        // The scene and progress are set before sceneLoaded is raised, so its handlers can read
        // them from the operation. isDone() turns true only afterwards, in complete().
        op.scene_.reset(&scene);
        op.progress_ = 1;
        engine.sceneLoaded.invoke(scene);
        complete(op);
    }
};

}  // namespace detail

void SceneOperation::setAllowSceneActivation(bool allow) {
    allow_ = allow;
    // Before the contents arrive only the flag changes, and loaded() reads it later. Once they are
    // held, the activation is posted rather than run here, because the caller may be in the middle
    // of a frame.
    if (!allow || done_ || !contents_) return;
    if (auto core = core_.lock()) core->postActivation(shared_from_this());
}

void SceneOperation::onCompleted(std::function<void(SceneOperation&)> callback) {
    if (!callback) return;
    if (done_) {
        callback(*this);
    } else {
        callbacks_.push_back(std::move(callback));
    }
}

SceneManager::SceneManager(Engine& engine, Assets& assets)
    : core_(std::make_shared<detail::SceneManagerCore>(engine, assets)) {}

SceneManager::~SceneManager() = default;

std::shared_ptr<SceneOperation> SceneManager::loadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
    auto op = std::make_shared<SceneOperation>();
    op->core_ = core_;
    op->name_ = name;
    op->mode_ = mode;
    const Catalogue& catalogue = core_->assets.catalogue();
    int index = catalogue.sceneIndex(name);
    // An unknown name still yields an operation; it fails at the next frame boundary, which leaves
    // the caller time to register callbacks.
    if (index < 0) {
        core_->failLater(op, core_->assets.displayName(Catalogue::kFileName) + ": no scene '" +
                                 name + "' in the build list");
        return op;
    }
    op->buildIndex_ = index;
    op->load_ =
        core_->assets.loadPathAsync(catalogue.scenes()[index].path, ObjectTemplate::kSceneKind);
    // The load's callback keeps the op alive until it is done, whether or not the caller keeps it.
    op->load_.onCompleted(
        [self = std::weak_ptr<detail::SceneManagerCore>(core_), op](const AssetHandle& h) {
            if (auto core = self.lock()) core->loaded(op, h);
        });
    return op;
}

void SceneManager::prefetch(int buildIndex) {
    const Catalogue& catalogue = core_->assets.catalogue();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(catalogue.scenes().size())) return;
    core_->assets.prefetchPath(catalogue.scenes()[static_cast<std::size_t>(buildIndex)].path,
                               ObjectTemplate::kSceneKind);
}

// Turns the index into a name and lets the overload above do the work. With three scenes, index 3
// gives an empty name and so an operation that fails at the next frame boundary.
std::shared_ptr<SceneOperation> SceneManager::loadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name = sceneNameAt(buildIndex);
    if (!name.empty()) return loadSceneAsync(name, mode);
    auto op = std::make_shared<SceneOperation>();
    op->core_ = core_;
    op->buildIndex_ = buildIndex;
    core_->failLater(op, core_->assets.displayName(Catalogue::kFileName) +
                             ": no scene at build index " + std::to_string(buildIndex));
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::unloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneOperation>();
    op->core_ = core_;
    op->name_ = name;
    core_->engine.mainThread().post([self = std::weak_ptr<detail::SceneManagerCore>(core_), op] {
        auto core = self.lock();
        if (!core) return;
        // The scene is looked up when the task runs, not when the unload was requested, so one
        // that has closed in between is reported as not loaded.
        Scene* scene = core->engine.findScene(op->name_);
        if (!scene) return core->fail(*op, "scene '" + op->name_ + "' is not loaded", false);
        op->buildIndex_ = scene->buildIndex();
        core->engine.unloadScene(*scene);
        op->progress_ = 1;
        core->complete(*op);
    });
    return op;
}

Event<const SceneOperation&>& SceneManager::loadFailed() {
    return core_->loadFailed;
}

int SceneManager::sceneCountInBuild() const {
    return static_cast<int>(core_->assets.catalogue().scenes().size());
}

std::string SceneManager::sceneNameAt(int buildIndex) const {
    const auto& scenes = core_->assets.catalogue().scenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) return {};
    return scenes[buildIndex].name;
}

}  // namespace engine
