/*
 * Turns keys, resource paths and relative paths into files under one folder, parses those files
 * and shares the results through a cache. A request takes a slot, resolves to a path and kind,
 * then joins a job in flight, uses a cached asset or queues a new job. Worker threads run the
 * loader for that kind, and a task posted to the main thread settles the job, filling the waiting
 * slots and running their callbacks. Slots and the in-flight table belong to the main thread
 * without a lock, while the loaders, cache and queue each have a mutex. Workers must stop before
 * the service they hand to loaders goes away.
 */
#include "platform/engine/assets/assets.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {

const char* loadStatusName(LoadStatus status) {
    switch (status) {
        case LoadStatus::InProgress:
            return "InProgress";
        case LoadStatus::Succeeded:
            return "Succeeded";
        case LoadStatus::Failed:
            return "Failed";
    }
    // Reached only for a value outside the enum; the switch has no default, so compilers can still
    // warn when a new status is not handled.
    return "Failed";
}

namespace detail {
namespace {

// Anything bigger is not an asset of this game; refuse it rather than run out of memory.
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

// Reads `relative` under the resolved assets folder `realRoot`; links are
// followed only while they stay inside it.
std::string readFile(const std::filesystem::path& realRoot, const std::string& relative,
                     const std::string& file, std::string& bytes) {
    std::string why;
    std::optional<std::filesystem::path> real = realPathInside(realRoot, relative, why);
    if (!real) return file + ": " + why;
    const std::filesystem::path& full = *real;
    std::error_code ec;
    auto status = std::filesystem::status(full, ec);
    // A path whose status cannot be determined also ends here, because exists() is false for an
    // unknown status as well as for a missing file.
    if (!std::filesystem::exists(status)) return file + ": file not found";
    if (!std::filesystem::is_regular_file(status)) return file + ": not a regular file";
    std::uintmax_t size = std::filesystem::file_size(full, ec);
    if (ec) return file + ": cannot read file (" + ec.message() + ")";
    // The limit is tested before the buffer is resized, so an oversized file costs no allocation.
    // A file of exactly 268435456 bytes still passes.
    if (size > kMaxFileBytes)
        return file + ": file is too large (" + std::to_string(size) + " bytes)";
    std::ifstream in(full, std::ios::binary);
    if (!in) return file + ": cannot open file";
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A short read, for instance when the file shrank after its size was taken, is reported as an
    // error, so a loader does not get a buffer with a zero-filled tail.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return file + ": cannot read file";
    return {};
}

}  // namespace

// One read of one file, shared by the queue, the in-flight table and posted tasks. `finished` says
// the worker has delivered; `settled` says the main thread has taken the result over, after which
// finish() returns at once.
struct LoadJob {
    std::string cacheKey;
    std::string path;
    std::string kind;
    // Written by the worker, read by the main thread once `finished`.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    LoadResult result;
    // Main thread only.
    bool settled = false;
    // The generation is stored beside the slot index so that a slot released and reused before the
    // load ends is not completed with the wrong asset.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> waiters;  // slot, generation
};

// State behind one AssetHandle. Slots are reused by index, and `generation` tells a current handle
// from one left over from an earlier use.
struct Slot {
    std::uint32_t generation = 0;
    bool active = false;
    LoadStatus status = LoadStatus::InProgress;
    std::string key;
    // Stays empty when the request could not be resolved; otherwise it is what keeps the asset in
    // the cache while the slot is active.
    std::string cacheKey;
    LoadResult result;
    std::vector<std::function<void(const AssetHandle&)>> callbacks;
};

// Where a request leads. A non-empty `error` means the path and kind are not to be used.
struct Resolved {
    std::string path;
    std::string kind;
    std::string error;
};

// Shared state of the service. Handles and posted tasks hold it weakly, so neither keeps it alive,
// and both find nothing once it is gone.
struct AssetsCore : std::enable_shared_from_this<AssetsCore> {
    AssetsCore(Engine& e, std::filesystem::path r, Catalogue c, AssetsOptions o,
               const ComponentRegistry& reg)
        : engine(e), root(std::move(r)), realRoot(resolvedFolder(root)), catalogue(std::move(c)),
          registry(reg), options(o) {
        using D = AssetsOptions::Delivery;
        // Decided once at construction. When true, start() posts the settling task itself and that
        // task waits for the worker; when false, the worker posts it after finishing.
        nextFrame = o.delivery == D::NextFrame ||
                    (o.delivery == D::FollowClock && e.time().isDeterministic());
        // The thread that builds the service becomes its main thread, which the asserts in the
        // load methods compare against.
        mainThread = std::this_thread::get_id();
    }
    ~AssetsCore() { stopWorkers(); }

    Engine& engine;
    const std::filesystem::path root;
    // The folder with every link resolved: no file is read from outside it.
    const std::filesystem::path realRoot;
    const Catalogue catalogue;
    const ComponentRegistry& registry;
    const AssetsOptions options;
    bool nextFrame = true;
    // Set by the Assets constructor before the workers start, since loadNow() dereferences it for
    // every loader call.
    Assets* owner = nullptr;
    std::thread::id mainThread;

    mutable std::mutex loaderMutex;
    std::map<std::string, AssetLoader> loaders;
    // A vector rather than a map because order matters: resolve() takes the first extension for
    // which a file exists.
    std::vector<std::pair<std::string, std::string>> extensions;  // extension, kind; search order

    mutable std::mutex cacheMutex;
    // Keyed by kind, a colon and the path, so one file read as two kinds gives two entries, such
    // as "prefab:a.json" and "scene:a.json".
    std::map<std::string, std::shared_ptr<const Asset>> cache;

    // Main thread only.
    std::map<std::string, std::shared_ptr<LoadJob>> inflight;
    // May reallocate when newSlot() grows it, so a Slot reference or pointer must not be kept
    // across anything that can start a load.
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;

    std::mutex queueMutex;
    std::condition_variable queueReady;
    std::deque<std::shared_ptr<LoadJob>> queue;
    bool stopping = false;
    std::vector<std::thread> workers;

    std::string displayName(const std::string& path) const {
        return (root / path).generic_string();
    }

    // ------------------------------------------------------------ workers

    void startWorkers() {
        // Zero or a negative count still gives one worker; with none, a main thread waiting in
        // finish() would never wake.
        int count = std::max(1, options.workers);
        // Needs the core to be owned by a shared_ptr already, so this cannot run from its
        // constructor. The threads use `this` directly and rely on being joined before the core
        // dies.
        std::weak_ptr<AssetsCore> self = weak_from_this();
        for (int i = 0; i < count; ++i) workers.emplace_back([this, self] { workerLoop(self); });
    }

    // Called from both ~Assets and ~AssetsCore; the second call returns at the flag. A worker in
    // the middle of a load completes it before the join returns, while jobs still queued are
    // dropped.
    void stopWorkers() {
        {
            std::lock_guard lock(queueMutex);
            if (stopping) return;
            stopping = true;
        }
        queueReady.notify_all();
        for (auto& t : workers)
            if (t.joinable()) t.join();
    }

    void workerLoop(const std::weak_ptr<AssetsCore>& self) {
        for (;;) {
            std::shared_ptr<LoadJob> job;
            {
                std::unique_lock lock(queueMutex);
                queueReady.wait(lock, [&] { return stopping || !queue.empty(); });
                // Tested before the queue is used, so shutdown does not wait for the remaining
                // jobs to be read.
                if (stopping) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            // Runs with no lock held: loading can be slow, and a loader may call back into
            // loadFile(), which takes the loader and cache mutexes.
            LoadResult result = loadNow(job->path, job->kind);
            {
                std::lock_guard lock(job->mutex);
                job->result = std::move(result);
                job->finished = true;
            }
            job->done.notify_all();
            // In next-frame mode the request has already posted its settling task, so a second one
            // from here would be redundant.
            if (!nextFrame) {
                engine.mainThread().post([self, job] {
                    if (auto core = self.lock()) core->settle(job);
                });
            }
        }
    }

    // ------------------------------------------------------------ reading

    std::string kindForPath(const std::string& path, std::string* error) const {
        // Only the last extension counts: "Level2.solution.json" is looked up as ".json". The
        // comparison is exact, so ".JSON" is a different extension.
        std::string ext = std::filesystem::path(path).extension().string();
        std::lock_guard lock(loaderMutex);
        for (auto& [e, kind] : extensions)
            if (e == ext) return kind;
        *error = displayName(path) + ": no asset kind reads files ending in '" + ext + "'";
        return {};
    }

    // Reads and parses one file; no cache. Any thread.
    LoadResult loadNow(const std::string& path, const std::string& kind) {
        const std::string file = displayName(path);
        AssetLoader loader;
        {
            // The loader is copied out so that it runs unlocked; the mutex is not recursive, and a
            // nested load on this thread locks it again.
            std::lock_guard lock(loaderMutex);
            auto it = loaders.find(kind);
            if (it != loaders.end()) loader = it->second;
        }
        if (!loader) return {nullptr, file + ": no loader for asset kind '" + kind + "'"};

        // Files that name files: a file that leads back to itself is an error, not a hang.
        thread_local std::vector<std::string> loading;
        // The core's address keeps two services on one thread apart. If a.json names b.json and
        // b.json names a.json, the list holds the tags of a and b when a is asked for again, and
        // that third call returns the error.
        const std::string tag =
            std::to_string(reinterpret_cast<std::uintptr_t>(this)) + kind + ":" + path;
        if (std::find(loading.begin(), loading.end(), tag) != loading.end()) {
            return {nullptr, file + ": refers to itself through the files it names"};
        }
        loading.push_back(tag);
        // Removes the tag on every way out, including exceptions not caught below; a leftover tag
        // would make later loads of this file on this thread fail as self-references.
        struct Pop {
            ~Pop() { loading.pop_back(); }
        } pop;

        std::string bytes;
        if (std::string err = readFile(realRoot, path, file, bytes); !err.empty())
            return {nullptr, err};
        AssetSource source{file, path, std::move(bytes), registry, *owner};
        // Loader exceptions become results here, because one escaping on a worker thread would end
        // the program. An AssetError's text is passed on as it is, while other messages get the
        // file name in front.
        try {
            std::shared_ptr<const Asset> asset = loader(source);
            if (!asset) return {nullptr, file + ": the " + kind + " loader produced nothing"};
            return {std::move(asset), {}};
        } catch (const AssetError& e) {
            return {nullptr, e.what()};
        } catch (const std::exception& e) {
            return {nullptr, file + ": " + e.what()};
        }
    }

    // Used by load() and by loaders on worker threads. It does not look at the in-flight table,
    // which belongs to the main thread, so the same file may at times be read twice.
    LoadResult loadFile(const std::string& path, const std::string& kindIn) {
        if (!isSafeRelativePath(path)) {
            return {nullptr,
                    "'" + path + "' is not a relative path inside " + root.generic_string()};
        }
        std::string error;
        std::string kind = kindIn.empty() ? kindForPath(path, &error) : kindIn;
        if (kind.empty()) return {nullptr, error};
        const std::string cacheKey = kind + ":" + path;
        {
            std::lock_guard lock(cacheMutex);
            if (auto it = cache.find(cacheKey); it != cache.end()) return {it->second, {}};
        }
        LoadResult result = loadNow(path, kind);
        if (result) {
            std::lock_guard lock(cacheMutex);
            // Another thread may have cached the file during the read. The first entry wins and
            // this result switches to it, so callers share one object. Failures are not cached, so
            // a later call tries again.
            auto [it, fresh] = cache.try_emplace(cacheKey, result.asset);
            result.asset = it->second;
        }
        return result;
    }

    // ------------------------------------------------------------ resolving

    Resolved resolve(const CatalogueEntry* listed, const std::vector<std::string>& folders,
                     const std::string& name, const std::string& wantKind, const char* what) const {
        // A listed entry is taken without checking that its file exists; a missing one shows up
        // when it is read. Otherwise folders are tried in order and, within each, extensions in
        // registration order: folder "levels", name "Level7" and ".json" give
        // "levels/Level7.json".
        Resolved r;
        if (listed) {
            r.path = listed->path;
            r.kind = !wantKind.empty() ? wantKind : listed->kind;
        } else {
            std::vector<std::pair<std::string, std::string>> exts;
            {
                // Copied so that the file system lookups below do not hold up workers needing the
                // loader table.
                std::lock_guard lock(loaderMutex);
                exts = extensions;
            }
            for (auto& folder : folders) {
                for (auto& [ext, kind] : exts) {
                    std::string candidate = folder + "/" + name + ext;
                    std::error_code ec;
                    if (std::filesystem::is_regular_file(root / candidate, ec)) {
                        r.path = candidate;
                        // A requested kind overrides the one the extension implies, but the
                        // extension still decides which file is found.
                        r.kind = wantKind.empty() ? kind : wantKind;
                        return r;
                    }
                }
            }
            std::string where;
            for (auto& folder : folders) where += (where.empty() ? "" : ", ") + folder + "/";
            r.error = displayName(Catalogue::kFileName) + ": unknown " + what + " '" + name +
                      "' (not listed, and no file for it in " +
                      (where.empty() ? "no folder" : where) + ")";
            return r;
        }
        // Only a listed entry without a kind gets here empty-handed; its extension then decides,
        // and an unknown extension sets `r.error`.
        if (r.kind.empty()) r.kind = kindForPath(r.path, &r.error);
        return r;
    }

    Resolved resolveKey(const std::string& key, const std::string& kind) const {
        if (!isSafeKey(key)) return {{}, {}, "asset key '" + key + "' is not a plain name"};
        const CatalogueEntry* listed = catalogue.key(key);
        // A key folder's file is its key plus one extension; files with more
        // dots in their names (a level's scripts, levels/Level2.solution.json)
        // are no keys of their own.
        if (!listed && key.find('.') != std::string::npos)
            return {{},
                    {},
                    displayName(Catalogue::kFileName) + ": unknown asset key '" + key +
                        "' (not listed, and a key with a dot in it is not looked up in the key folders)"};
        return resolve(listed, catalogue.keyFolders(), key, kind, "asset key");
    }

    // Unlike a key, a resource path may contain folders and dots: "UI/Rate" is looked for as that
    // path plus an extension under the resource folder.
    Resolved resolveResource(const std::string& path, const std::string& kind) const {
        if (!isSafeRelativePath(path)) {
            return {{},
                    {},
                    "resource path '" + path + "' is not a relative path inside the assets folder"};
        }
        return resolve(catalogue.resource(path), {catalogue.resourceFolder()}, path, kind,
                       "resource");
    }

    // ------------------------------------------------------------ handles

    AssetHandle newSlot(const std::string& key) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[index];
        // Each reuse raises the generation, which invalidates older handles to this slot. Zero is
        // skipped on wrap-around, so 4294967295 is followed by 1, and generation 0 of a default
        // handle matches no slot in use.
        s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
        s.active = true;
        s.status = LoadStatus::InProgress;
        s.key = key;
        s.cacheKey.clear();
        s.result = {};
        s.callbacks.clear();
        return handleFor(index);
    }

    AssetHandle handleFor(std::uint32_t index) {
        AssetHandle h;
        h.core_ = weak_from_this();
        h.slot_ = index;
        h.generation_ = slots[index].generation;
        return h;
    }

    // The check behind every handle access: null for a released slot or one since given to another
    // load. The pointer is good only until the slots change.
    Slot* find(const AssetHandle& h) {
        if (h.slot_ >= slots.size()) return nullptr;
        Slot& s = slots[h.slot_];
        return (s.active && s.generation == h.generation_) ? &s : nullptr;
    }

    // A second release finds nothing and returns, so an index cannot enter the free list twice.
    // The job keeps its waiter entry, and settle() skips it later.
    void release(const AssetHandle& h) {
        Slot* s = find(h);
        if (!s) return;
        s->active = false;
        s->result = {};
        s->callbacks.clear();
        freeSlots.push_back(h.slot_);
    }

    void post(const std::shared_ptr<LoadJob>& job) {
        engine.mainThread().post([self = weak_from_this(), job] {
            if (auto core = self.lock()) core->settle(job);
        });
    }

    // Starts (or joins) the load of one file for the handle's slot.
    void start(const AssetHandle& h, const Resolved& r) {
        // Four outcomes follow: a resolve error, joining a job in flight, a cache hit or a new
        // job. Each leaves the slot in progress until a posted task settles it, so the caller has
        // time to add callbacks.
        Slot& slot = slots[h.slot_];
        auto job = std::make_shared<LoadJob>();
        if (!r.error.empty()) {
            // Marked finished and settled with no worker involved, so finish() has nothing to wait
            // for and the error arrives through the same path as any other failure.
            job->finished = job->settled = true;
            job->result.error = r.error;
            job->waiters.emplace_back(h.slot_, h.generation_);
            post(job);
            return;
        }
        const std::string cacheKey = r.kind + ":" + r.path;
        slot.cacheKey = cacheKey;
        if (auto it = inflight.find(cacheKey); it != inflight.end()) {
            it->second->waiters.emplace_back(h.slot_, h.generation_);
            // Settling is idempotent; each request gets its own delivery point.
            if (nextFrame) post(it->second);
            return;
        }
        {
            std::lock_guard lock(cacheMutex);
            if (auto it = cache.find(cacheKey); it != cache.end()) {
                // A hit is wrapped in a finished job rather than completed here, so cached and
                // uncached loads are both delivered by a posted task.
                job->finished = job->settled = true;
                job->result.asset = it->second;
            }
        }
        job->waiters.emplace_back(h.slot_, h.generation_);
        if (job->finished) {
            post(job);
            return;
        }
        queueJob(job, cacheKey, r);
        if (nextFrame) post(job);
    }

    // Hands `job` to the workers as the load of `cacheKey`; later loads of
    // the same file join it while it is in flight.
    void queueJob(const std::shared_ptr<LoadJob>& job, const std::string& cacheKey, const Resolved& r) {
        // These fields are filled before the job enters the queue; the queue mutex then makes them
        // visible to the worker that takes it.
        job->cacheKey = cacheKey;
        job->path = r.path;
        job->kind = r.kind;
        inflight[cacheKey] = job;
        {
            std::lock_guard lock(queueMutex);
            queue.push_back(job);
        }
        queueReady.notify_one();
    }

    // A job no handle waits for yet; loads that ask for the file join it.
    void prefetch(const Resolved& r) {
        // An unresolved path is dropped silently, as there is no handle to report to. In
        // next-frame mode nothing is posted for a prefetched job, so it stays in flight until a
        // load joins it or load() finishes it.
        if (!r.error.empty()) return;
        const std::string cacheKey = r.kind + ":" + r.path;
        if (inflight.count(cacheKey)) return;
        {
            std::lock_guard lock(cacheMutex);
            if (cache.count(cacheKey)) return;
        }
        queueJob(std::make_shared<LoadJob>(), cacheKey, r);
    }

    // Main thread: waits for the worker's result and caches it.
    void finish(const std::shared_ptr<LoadJob>& job) {
        if (job->settled) return;
        {
            std::unique_lock lock(job->mutex);
            // Blocks the main thread for as long as the worker needs. Once `finished` has been
            // seen under the mutex the worker no longer writes the result, so it is read below
            // without the lock.
            job->done.wait(lock, [&] { return job->finished; });
        }
        job->settled = true;
        // Comparing the job as well as the key ensures that only this job's own entry is removed.
        if (auto it = inflight.find(job->cacheKey); it != inflight.end() && it->second == job) {
            inflight.erase(it);
        }
        if (job->result) {
            std::lock_guard lock(cacheMutex);
            // A loader on a worker may have cached the same file through loadFile() first; its
            // object is kept so that handles and nested loads share one asset.
            auto [it, fresh] = cache.try_emplace(job->cacheKey, job->result.asset);
            job->result.asset = it->second;
        }
    }

    // Main thread, at a frame boundary: completes the handles waiting on the job.
    void settle(const std::shared_ptr<LoadJob>& job) {
        finish(job);
        // Taking the list out makes a repeated settle() harmless: it finds no waiters and does
        // nothing.
        auto waiters = std::move(job->waiters);
        job->waiters.clear();
        for (auto [index, generation] : waiters) {
            if (index >= slots.size()) continue;
            Slot& s = slots[index];
            // Skips waiters whose load was given back. With slot 3 released at generation 5 and
            // reused at 6, the entry (3, 5) no longer matches.
            if (!s.active || s.generation != generation || s.status != LoadStatus::InProgress)
                continue;
            s.result = job->result;
            s.status = job->result ? LoadStatus::Succeeded : LoadStatus::Failed;
            if (!job->result) logError("Asset load failed: " + job->result.error);
            // Moved out before any callback runs, since a callback may release the handle or start
            // loads that reallocate the slots. `s` must not be used from the first callback on.
            auto callbacks = std::move(s.callbacks);
            s.callbacks.clear();
            AssetHandle h = handleFor(index);
            for (auto& cb : callbacks) {
                // One throwing callback is logged and the remaining callbacks and waiters are
                // still served.
                try {
                    cb(h);
                } catch (const std::exception& e) {
                    logError(std::string("Asset load callback failed: ") + e.what());
                }
            }
        }
    }
};

}  // namespace detail

// ---------------------------------------------------------------- AssetHandle

namespace {
const char* const kInvalidHandle =
    "the load handle is no longer valid (released, or its asset service is gone)";
}

bool AssetHandle::isValid() const {
    auto core = core_.lock();
    return core && core->find(*this);
}

bool AssetHandle::isDone() const {
    // A handle that became invalid reads as Failed and so as done, which lets a routine waiting on
    // it continue.
    return status() != LoadStatus::InProgress;
}

LoadStatus AssetHandle::status() const {
    auto core = core_.lock();
    const detail::Slot* s = core ? core->find(*this) : nullptr;
    return s ? s->status : LoadStatus::Failed;
}

std::string AssetHandle::error() const {
    auto core = core_.lock();
    const detail::Slot* s = core ? core->find(*this) : nullptr;
    return s ? s->result.error : kInvalidHandle;
}

std::string AssetHandle::key() const {
    auto core = core_.lock();
    const detail::Slot* s = core ? core->find(*this) : nullptr;
    return s ? s->key : std::string();
}

std::shared_ptr<const Asset> AssetHandle::asset() const {
    auto core = core_.lock();
    const detail::Slot* s = core ? core->find(*this) : nullptr;
    return s ? s->result.asset : nullptr;
}

// A late callback runs inside this call, and its exceptions reach the caller instead of being
// logged. Status is set before settle() runs callbacks, so one added from within a callback also
// runs at once.
void AssetHandle::onCompleted(std::function<void(const AssetHandle&)> callback) const {
    auto core = core_.lock();
    detail::Slot* s = core ? core->find(*this) : nullptr;
    if (!s || !callback) return;
    if (s->status == LoadStatus::InProgress) {
        s->callbacks.push_back(std::move(callback));
    } else {
        callback(*this);
    }
}

void AssetHandle::release() {
    if (auto core = core_.lock()) core->release(*this);
}

bool AssetHandle::operator==(const AssetHandle& other) const {
    // Compares ownership rather than locked pointers, so handles still compare correctly after the
    // service is gone. Two default handles are equal.
    return !core_.owner_before(other.core_) && !other.core_.owner_before(core_) &&
           slot_ == other.slot_ && generation_ == other.generation_;
}

// ---------------------------------------------------------------- Assets

Assets::Opened Assets::open(Engine& engine, const std::filesystem::path& root,
                            AssetsOptions options, const ComponentRegistry& registry) {
    const std::string file = (root / Catalogue::kFileName).generic_string();
    std::string bytes;
    if (std::string err = detail::readFile(resolvedFolder(root), Catalogue::kFileName, file, bytes);
        !err.empty()) {
        return {nullptr, err};
    }
    std::string error;
    std::optional<Catalogue> catalogue = Catalogue::parse(bytes, file, error);
    if (!catalogue) return {nullptr, error};
    return {std::make_shared<Assets>(engine, root, std::move(*catalogue), options, registry), {}};
}

Assets::Assets(Engine& engine, std::filesystem::path root, Catalogue catalogue,
               AssetsOptions options, const ComponentRegistry& registry)
    : core_(std::make_shared<detail::AssetsCore>(engine, std::move(root), std::move(catalogue),
                                                 options, registry)) {
    // The owner and the built-in loaders are in place before startWorkers() at the end, so no
    // worker sees a half-built service.
    core_->owner = this;
    registerLoader(ObjectTemplate::kKind, {".json"}, [](const AssetSource& s) {
        Json doc = field::parseDocument(s.bytes, s.file);
        FieldContext ctx(s.file, s.registry, &s.assets);
        return std::static_pointer_cast<const Asset>(ObjectTemplate::read(doc, ctx, true));
    });
    // No extension maps to this kind, so a scene is read only when the caller or the catalogue
    // names the kind; a bare ".json" file is read as a prefab.
    registerLoader(ObjectTemplate::kSceneKind, {}, [](const AssetSource& s) {
        Json doc = field::parseDocument(s.bytes, s.file);
        FieldContext ctx(s.file, s.registry, &s.assets);
        return std::static_pointer_cast<const Asset>(ObjectTemplate::read(doc, ctx, false));
    });
    registerLoader(TextAsset::kKind, {".txt"}, [](const AssetSource& s) {
        return std::static_pointer_cast<const Asset>(std::make_shared<TextAsset>(s.bytes));
    });
    core_->startWorkers();
}

Assets::~Assets() {
    // Workers may be inside a loader that uses this object: stop them first.
    core_->stopWorkers();
}

void Assets::registerLoader(const std::string& kind, const std::vector<std::string>& extensions,
                            AssetLoader loader) {
    std::lock_guard lock(core_->loaderMutex);
    core_->loaders[kind] = std::move(loader);
    for (auto& ext : extensions) {
        auto& list = core_->extensions;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.first == ext; });
        // A known extension changes its kind but keeps its place in the search order: giving
        // ".json" to another kind still has it tried before ".txt".
        if (it != list.end()) {
            it->second = kind;
        } else {
            list.emplace_back(ext, kind);
        }
    }
}

AssetHandle Assets::loadAsync(const std::string& key) {
    assert(std::this_thread::get_id() == core_->mainThread && "loads start on the main thread");
    // The slot is taken before resolving, so even a bad key yields a valid handle whose error
    // arrives at settlement.
    AssetHandle h = core_->newSlot(key);
    core_->start(h, core_->resolveKey(key, {}));
    return h;
}

std::string Assets::keyPath(const std::string& key) const {
    detail::Resolved r = core_->resolveKey(key, {});
    if (!r.error.empty()) return {};
    std::error_code ec;
    // The check is needed because a listed key resolves without anyone looking for its file.
    return std::filesystem::is_regular_file(core_->root / r.path, ec) ? r.path : std::string();
}

bool Assets::hasKey(const std::string& key) const {
    return !keyPath(key).empty();
}

AssetHandle Assets::loadPathAsync(const std::string& relativePath, const std::string& kind) {
    assert(std::this_thread::get_id() == core_->mainThread && "loads start on the main thread");
    AssetHandle h = core_->newSlot(relativePath);
    detail::Resolved r;
    if (!isSafeRelativePath(relativePath)) {
        r.error = "'" + relativePath + "' is not a relative path inside the assets folder";
    } else {
        r.path = relativePath;
        r.kind = kind.empty() ? core_->kindForPath(relativePath, &r.error) : kind;
    }
    core_->start(h, r);
    return h;
}

void Assets::prefetchPath(const std::string& relativePath, const std::string& kind) {
    assert(std::this_thread::get_id() == core_->mainThread && "loads start on the main thread");
    if (!isSafeRelativePath(relativePath)) return;
    detail::Resolved r;
    r.path = relativePath;
    r.kind = kind.empty() ? core_->kindForPath(relativePath, &r.error) : kind;
    core_->prefetch(r);
}

AssetHandle Assets::loadResourceAsync(const std::string& resourcePath, const std::string& kind) {
    assert(std::this_thread::get_id() == core_->mainThread && "loads start on the main thread");
    AssetHandle h = core_->newSlot(resourcePath);
    core_->start(h, core_->resolveResource(resourcePath, kind));
    return h;
}

LoadResult Assets::load(const std::string& resourcePath, const std::string& kind) {
    assert(std::this_thread::get_id() == core_->mainThread &&
           "synchronous loads run on the main thread");
    detail::Resolved r = core_->resolveResource(resourcePath, kind);
    if (!r.error.empty()) return {nullptr, r.error};
    // The same file on its way in on a worker: wait for it rather than read it twice.
    if (auto it = core_->inflight.find(r.kind + ":" + r.path); it != core_->inflight.end()) {
        // Holds its own reference, because finish() erases the entry in the in-flight table.
        auto job = it->second;
        // Only finish() is called, not settle(): handles waiting on the same job still complete in
        // their own posted task, not inside this call.
        core_->finish(job);
        return job->result;
    }
    return core_->loadFile(r.path, r.kind);
}

GameObject* Assets::instantiate(const std::string& resourcePath,
                                const InstantiateOptions& options) {
    LoadResult r = load(resourcePath, ObjectTemplate::kKind);
    auto prefab = r.as<ObjectTemplate>();
    if (!prefab) {
        // The error is empty when the load succeeded but the asset is of another type, so that
        // case needs its own message.
        logError(r.error.empty() ? resourcePath + ": not an object file" : r.error);
        return nullptr;
    }
    return &prefab->instantiate(core_->engine, options);
}

LoadResult Assets::loadFile(const std::string& relativePath, const std::string& kind) {
    return core_->loadFile(relativePath, kind);
}

std::size_t Assets::releaseUnusedAssets() {
    std::set<std::string> used;
    // An active slot protects its entry even before its load completes. Erasing drops only the
    // cache's reference, so assets held elsewhere live on, but the next load of such a file reads
    // it again into a separate object.
    for (auto& s : core_->slots)
        if (s.active && !s.cacheKey.empty()) used.insert(s.cacheKey);
    for (auto& [key, job] : core_->inflight) used.insert(key);
    std::lock_guard lock(core_->cacheMutex);
    std::size_t dropped = 0;
    for (auto it = core_->cache.begin(); it != core_->cache.end();) {
        if (used.count(it->first)) {
            ++it;
        } else {
            it = core_->cache.erase(it);
            ++dropped;
        }
    }
    return dropped;
}

std::size_t Assets::cachedCount() const {
    std::lock_guard lock(core_->cacheMutex);
    return core_->cache.size();
}

std::size_t Assets::pendingCount() const {
    std::size_t n = 0;
    // Counts handles, not files: two requests for one file count as two, and a prefetch counts as
    // none.
    for (auto& s : core_->slots) n += (s.active && s.status == LoadStatus::InProgress) ? 1 : 0;
    return n;
}

const Catalogue& Assets::catalogue() const {
    return core_->catalogue;
}
const std::filesystem::path& Assets::root() const {
    return core_->root;
}
std::string Assets::displayName(const std::string& relativePath) const {
    return core_->displayName(relativePath);
}
Engine& Assets::engine() const {
    return core_->engine;
}

}  // namespace engine
