#pragma once
// The asset service: files under one assets folder, found by key ("Level7"),
// by resource path ("UI/Rate", "Sound Table") or by relative path, read and
// parsed on worker threads and handed back on the main thread.
//
//   auto load = assets.loadAsync("Level7");        // AssetHandle
//   co_await load;                                 // inside a routine
//   if (auto level = load.as<engine::ObjectTemplate>()) level->instantiate(engine);
//   load.release();
//
// Completion (status, callbacks) is always delivered at a frame boundary, in
// the main-thread step of the frame, never inside the call that started the
// load. On a deterministic clock every load completes in the frame after it was
// asked for (the main thread waits for the worker there), so headless runs
// replay exactly; on a real clock it completes in the first frame after the
// worker is done.
//
// Main thread only, except loadFile(), which loaders on worker threads use for
// the files a file names. An Assets must not outlive its Engine.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/asset.h"
#include "platform/engine/assets/catalogue.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/core/routine.h"

namespace engine {

class Engine;
class GameObject;

enum class LoadStatus { InProgress, Succeeded, Failed };
// "InProgress", "Succeeded" or "Failed".
const char* loadStatusName(LoadStatus status);

struct LoadResult {
    std::shared_ptr<const Asset> asset;  // null on failure
    std::string error;                   // names the file and the field
    explicit operator bool() const { return asset != nullptr; }
    template <class T>
    std::shared_ptr<const T> as() const {
        return std::dynamic_pointer_cast<const T>(asset);
    }
};

namespace detail {
struct AssetsCore;
}

// One asynchronous load. Copies share the load; once released (or once the
// service is gone) every copy is invalid: isValid() is false, isDone() true and
// status() Failed.
class AssetHandle final : public AsyncOperation {
public:
    AssetHandle() = default;

    bool isValid() const;
    bool isDone() const override;
    LoadStatus status() const;
    std::string error() const;
    // The key or path the load was asked for.
    std::string key() const;
    // The loaded asset once Succeeded, else null.
    std::shared_ptr<const Asset> asset() const;
    template <class T>
    std::shared_ptr<const T> as() const {
        return std::dynamic_pointer_cast<const T>(asset());
    }
    // Runs `callback` on the main thread when the load completes (at once if it
    // already has). Ignored on an invalid handle.
    void onCompleted(std::function<void(const AssetHandle&)> callback) const;
    // Gives the load back; the asset may be dropped by releaseUnusedAssets().
    void release();

    bool operator==(const AssetHandle& other) const;

private:
    friend struct detail::AssetsCore;
    std::weak_ptr<detail::AssetsCore> core_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

struct AssetsOptions {
    enum class Delivery {
        FollowClock,  // NextFrame on a deterministic clock, else WhenReady
        NextFrame,    // the frame after the request, waiting for the worker if need be
        WhenReady,    // the first frame boundary after the worker finished
    };
    int workers = 2;
    Delivery delivery = Delivery::FollowClock;
};

class Assets {
public:
    struct Opened {
        std::shared_ptr<Assets> value;  // null on error
        std::string error;
    };
    // Opens an assets folder by reading its catalogue.json.
    static Opened open(Engine& engine, const std::filesystem::path& root,
                       AssetsOptions options = {},
                       const ComponentRegistry& registry = ComponentRegistry::global());

    Assets(Engine& engine, std::filesystem::path root, Catalogue catalogue,
           AssetsOptions options = {},
           const ComponentRegistry& registry = ComponentRegistry::global());
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // Adds (or replaces) the loader of an asset kind and the file extensions
    // (with the dot) that default to it. Built in: "prefab" (.json), "scene",
    // "text" (.txt). Register before loading starts.
    void registerLoader(const std::string& kind, const std::vector<std::string>& extensions,
                        AssetLoader loader);

    // Starts loading the file of an asset key (catalogue "keys", then the key folders).
    AssetHandle loadAsync(const std::string& key);
    // Whether a file for the key is in the assets folder (listed or found in a
    // key folder). Says nothing of whether it reads: loadAsync() tells that.
    bool hasKey(const std::string& key) const;
    // The file of a key, relative to the assets folder, when it is there; else "".
    std::string keyPath(const std::string& key) const;
    // Starts loading a file by its path relative to the assets folder.
    AssetHandle loadPathAsync(const std::string& relativePath, const std::string& kind = "");

    // Starts reading and parsing a file by its path relative to the assets
    // folder on a worker, with no handle and nothing reported: a load of the
    // same file asked for later joins it (and reports its outcome as ever, in
    // the frame it would have); one that finds it done takes the result. A file
    // already kept or on its way in is left alone.
    void prefetchPath(const std::string& relativePath, const std::string& kind = "");

    // Starts loading a resource by path, found as load() finds it; the file is
    // read and parsed on a worker, and load() of the same path meanwhile waits
    // for it instead of reading it again.
    AssetHandle loadResourceAsync(const std::string& resourcePath, const std::string& kind = "");

    // Loads a resource by path now (catalogue "resources", then the resource folder).
    LoadResult load(const std::string& resourcePath, const std::string& kind = "");
    template <class T>
    std::shared_ptr<const T> loadAs(const std::string& resourcePath, std::string* error = nullptr) {
        LoadResult r = load(resourcePath, T::kKind);
        auto typed = r.as<T>();
        if (error)
            *error = (typed || !r.error.empty()) ? r.error : resourcePath + ": not a " + T::kKind;
        return typed;
    }
    // Loads a resource prefab and builds a copy; logs the error and returns null on failure.
    GameObject* instantiate(const std::string& resourcePath,
                            const InstantiateOptions& options = {});
    // Loads a file by relative path now, from the cache when it is there. Thread-safe.
    LoadResult loadFile(const std::string& relativePath, const std::string& kind = "");

    // Drops cached assets that no live handle holds; returns how many went.
    std::size_t releaseUnusedAssets();
    std::size_t cachedCount() const;
    // Loads asked for whose completion has not been delivered yet.
    std::size_t pendingCount() const;

    const Catalogue& catalogue() const;
    const std::filesystem::path& root() const;
    // How a relative path is shown in messages: the folder joined with the path.
    std::string displayName(const std::string& relativePath) const;
    Engine& engine() const;

private:
    std::shared_ptr<detail::AssetsCore> core_;
};

}  // namespace engine
