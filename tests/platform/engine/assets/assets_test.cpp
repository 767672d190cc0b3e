/*
 * Exercises the asset service against a folder of test assets: loads by key, by resource path and
 * by file path, handle lifetime, cache release, name checks and reading ahead. A typical test
 * opens an Assets service on the fixture's engine and registry, starts loads that hand back an
 * AssetHandle, and calls engine.tick(), because finished loads are delivered on the main thread
 * inside a tick. Only after that does it read the handle's status, asset or error. The synchronous
 * calls (load, loadFile, instantiate) answer at once and need no tick. Where worker threads set
 * the pace, the tests tick in a bounded loop instead of once.
 */
#include "platform/engine/assets/assets.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "support/asset_types.h"

using engine::AssetHandle;
using engine::Assets;
using engine::AssetsOptions;
using engine::LoadStatus;
using engine::ObjectTemplate;
using testing::HasSubstr;
using namespace testing_support;

namespace {

// The constructor opens nothing, so a test can pick its own options, or a different root folder,
// before the service exists.
class AssetsTest : public testing::Test {
protected:
    // The console switch and assetLog() are reached through free functions and so are shared by
    // all tests in the process. The log is emptied here to keep an earlier test's entries out, and
    // the destructor turns the console back on.
    AssetsTest() {
        engine::setConsoleLogging(false);
        assetLog().clear();
        registerAssetTestTypes(registry);
    }
    ~AssetsTest() override { engine::setConsoleLogging(true); }

    // Has to run before a test uses assets, which is null until then. The service's own error text
    // is attached, so a broken test folder shows its cause.
    void open(AssetsOptions options = {}) {
        auto opened = Assets::open(engine, testAssetsRoot(), options, registry);
        ASSERT_TRUE(opened.value) << opened.error;
        assets = opened.value;
    }

    // Members are destroyed in reverse order of declaration: the service, then the registry, then
    // the engine it was opened with. Moving assets up would leave the service alive after the two
    // objects it was given.
    engine::Engine engine;
    engine::ComponentRegistry registry;
    std::shared_ptr<Assets> assets;  // after the engine: must go first
};

// With default options one tick is enough to finish a load and deliver it, which the tests below
// that tick once depend on.
TEST_F(AssetsTest, CompletionIsDeliveredAtTheNextFrameBoundary) {
    open();
    // A count, not a flag, so that a callback run twice would fail too: it is 1 after the tick and
    // 2 after the late registration at the end.
    int calls = 0;
    AssetHandle first = assets->loadAsync("LevelTest");
    first.onCompleted([&](const AssetHandle& h) {
        ++calls;
        EXPECT_EQ(h.status(), LoadStatus::Succeeded);
    });
    EXPECT_EQ(first.status(), LoadStatus::InProgress);
    EXPECT_FALSE(first.isDone());
    EXPECT_EQ(assets->pendingCount(), 1u);
    engine.tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(first.status(), LoadStatus::Succeeded);
    EXPECT_EQ(first.key(), "LevelTest");
    ASSERT_TRUE(first.as<ObjectTemplate>());
    EXPECT_EQ(first.as<ObjectTemplate>()->rootName(0), "Level7");

    // Even a cached asset completes at a frame boundary, never inside loadAsync.
    AssetHandle second = assets->loadAsync("LevelTest");
    bool secondDone = false;
    second.onCompleted([&](const AssetHandle&) { secondDone = true; });
    EXPECT_FALSE(secondDone);
    engine.tick();
    EXPECT_TRUE(secondDone);
    // The same pointer, not just equal content: the second load was answered with the asset the
    // first one had produced.
    EXPECT_EQ(second.asset(), first.asset());
    // Registering on a completed load runs at once.
    first.onCompleted([&](const AssetHandle&) { ++calls; });
    EXPECT_EQ(calls, 2);
}

// Has no behaviour of its own; it is there because a routine is started on a component.
class Runner : public engine::Component {};

TEST_F(AssetsTest, RoutineAwaitsLoad) {
    open();
    auto* runner = engine.createObject("Runner").addComponent<Runner>();
    std::string outcome;
    // Starts at a value that differs from the expected frame 0, so the check at the end also
    // proves that the routine got past its co_await.
    std::int64_t resumedAt = -1;
    // The lambda captures nothing and takes what it needs as parameters. A coroutine keeps its
    // parameters in its own frame, while captures would live in the lambda object. The references
    // point at locals and members that outlive the tick in which the routine resumes.
    auto wait = [](Assets& a, engine::Engine& e, std::string& out,
                   std::int64_t& frame) -> engine::Routine {
        AssetHandle load = a.loadAsync("LevelTest");
        co_await load;
        out = engine::loadStatusName(load.status());
        frame = e.frameCount();
    };
    runner->startRoutine(wait(*assets, engine, outcome, resumedAt));
    // The load cannot complete before a tick, so whatever part of the routine has run by now, it
    // has not passed the co_await.
    EXPECT_TRUE(outcome.empty());
    engine.tick();
    EXPECT_EQ(outcome, "Succeeded");
    EXPECT_EQ(resumedAt,
              0);  // completed in frame 0's main-thread step, resumed in its routine pass
}

// A loader that only returns once a second load is inside a loader too, so the
// two loads must be in flight on two workers at once.
struct Rendezvous {
    // Guards entered and threads, which two workers change at the same time.
    std::mutex mutex;
    std::condition_variable cv;
    int entered = 0;
    std::set<std::thread::id> threads;

    // The returned function holds a pointer to this object, so the Rendezvous has to outlive the
    // loads that use it.
    engine::AssetLoader loader() {
        return [this](const engine::AssetSource& source) -> std::shared_ptr<const engine::Asset> {
            std::unique_lock lock(mutex);
            ++entered;
            threads.insert(std::this_thread::get_id());
            cv.notify_all();
            // The first loader to arrive sees entered == 1 and waits, which releases the mutex and
            // lets the second one in. The second raises entered to 2, wakes the first and passes
            // its own wait at once. Were loads run one after the other, the first would time out
            // after 10 seconds and fail with an error rather than hang.
            if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered >= 2; })) {
                throw engine::AssetError(source.file + ": no second load arrived");
            }
            return std::make_shared<engine::TextAsset>(source.bytes);
        };
    }
};

// Runs its tests once for each delivery mode, with the fixture members of AssetsTest.
class DeliveryTest : public AssetsTest,
                     public testing::WithParamInterface<AssetsOptions::Delivery> {};

TEST_P(DeliveryTest, TwoLoadsAreInFlightAtOnceOnWorkerThreads) {
    AssetsOptions options;
    options.delivery = GetParam();
    open(options);
    Rendezvous meet;
    assets->registerLoader("slow", {}, meet.loader());
    // Two different files, so the second request cannot be met by the first one's load and the
    // loader has to be entered twice.
    AssetHandle a = assets->loadPathAsync("text/notes.txt", "slow");
    AssetHandle b = assets->loadPathAsync("levels/LevelTest.json", "slow");
    EXPECT_EQ(assets->pendingCount(), 2u);
    // Ticks until both loads are done, at most 2000 times with a pause of 1 ms in between. The
    // bound turns a load that never ends into failed expectations below. The second check of the
    // condition skips the pause once the last tick has finished the work.
    for (int frame = 0; frame < 2000 && !(a.isDone() && b.isDone()); ++frame) {
        engine.tick();
        if (!(a.isDone() && b.isDone())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(a.status(), LoadStatus::Succeeded) << a.error();
    EXPECT_EQ(b.status(), LoadStatus::Succeeded) << b.error();
    // Two distinct ids show that the loaders ran on two threads, and the zero count below shows
    // that neither was the thread that ticks the engine. The set is read without the mutex because
    // both loaders have returned by the time their loads have succeeded.
    EXPECT_EQ(meet.threads.size(), 2u);
    EXPECT_EQ(meet.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(assets->pendingCount(), 0u);
}

// The last argument names each run after its mode, so a failure reads NextFrame or WhenReady
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Modes, DeliveryTest,
                         testing::Values(AssetsOptions::Delivery::NextFrame,
                                         AssetsOptions::Delivery::WhenReady),
                         [](const auto& info) {
                             return info.param == AssetsOptions::Delivery::NextFrame ? "NextFrame"
                                                                                     : "WhenReady";
                         });

// Validity belongs to the load a handle refers to, not to the handle object: one release ends all
// copies. Invalid handles still answer every query used here, with Failed, a null asset and an
// error text.
TEST_F(AssetsTest, ReleasedHandleIsDetectablyInvalid) {
    open();
    EXPECT_FALSE(AssetHandle().isValid());
    EXPECT_TRUE(AssetHandle().isDone());  // awaiting it never hangs

    AssetHandle h = assets->loadAsync("LevelTest");
    // Taken before the release, to show that a copy does not keep the load valid.
    AssetHandle copy = h;
    engine.tick();
    ASSERT_EQ(copy.status(), LoadStatus::Succeeded);
    h.release();
    for (const AssetHandle* stale : {&h, &copy}) {
        EXPECT_FALSE(stale->isValid());
        EXPECT_TRUE(stale->isDone());
        EXPECT_EQ(stale->status(), LoadStatus::Failed);
        // Null although this load had succeeded: the result is no longer reachable through a
        // released handle.
        EXPECT_EQ(stale->asset(), nullptr);
        EXPECT_THAT(stale->error(), HasSubstr("no longer valid"));
    }
    // The slot is reused under a new generation; the old handle stays dead.
    AssetHandle next = assets->loadAsync("Notes");
    EXPECT_TRUE(next.isValid());
    EXPECT_FALSE(copy.isValid());
    EXPECT_FALSE(copy == next);

    // Released while in flight: its callbacks never run.
    bool ran = false;
    AssetHandle dropped = assets->loadAsync("LevelTest");
    dropped.onCompleted([&](const AssetHandle&) { ran = true; });
    dropped.release();
    engine.tick();
    EXPECT_FALSE(ran);
    // The same tick delivered next, so releasing one load in flight leaves the others alone.
    EXPECT_EQ(next.status(), LoadStatus::Succeeded);

    // A handle that outlives its service is invalid too.
    assets.reset();
    // next had succeeded a moment ago, yet it turns invalid with the service. Handles must
    // therefore be able to answer without a live Assets object.
    EXPECT_FALSE(next.isValid());
    EXPECT_EQ(next.status(), LoadStatus::Failed);
}

// WhenReady is chosen and no tick comes before the reset, so the service is destroyed while its
// loads may still be with the workers. The tick afterwards gives any leftover delivery its chance
// to run against a service that is gone.
TEST_F(AssetsTest, ServiceGoneWithLoadsInFlightIsHarmless) {
    AssetsOptions options;
    options.delivery = AssetsOptions::Delivery::WhenReady;
    open(options);
    AssetHandle a = assets->loadAsync("LevelTest");
    AssetHandle b = assets->loadAsync("Notes");
    assets.reset();
    engine.tick();
    EXPECT_FALSE(a.isValid());
    EXPECT_FALSE(b.isValid());
}

TEST_F(AssetsTest, ReleaseUnusedDropsOnlyWhatNoHandleHolds) {
    open();
    AssetHandle level = assets->loadAsync("LevelTest");
    AssetHandle notes = assets->loadAsync("Notes");
    engine.tick();
    ASSERT_EQ(level.status(), LoadStatus::Succeeded) << level.error();
    ASSERT_EQ(notes.status(), LoadStatus::Succeeded) << notes.error();
    // The level's text field loaded the same file the Notes key names: one copy.
    auto text = notes.as<engine::TextAsset>();
    auto built = level.as<ObjectTemplate>()->instantiate(engine).getComponent<TestLevel>();
    EXPECT_EQ(built->notes.text, text);
    EXPECT_EQ(assets->cachedCount(), 2u);

    // Held past the release of the cache entry, to be read again at the end.
    auto keep = level.as<ObjectTemplate>();
    level.release();
    // Returns how many entries were dropped. Of the two cached assets only the level goes here,
    // since the notes handle is still held; once that is released too, the next call drops the
    // last one.
    EXPECT_EQ(assets->releaseUnusedAssets(), 1u);
    EXPECT_EQ(assets->cachedCount(), 1u);
    notes.release();
    EXPECT_EQ(assets->releaseUnusedAssets(), 1u);
    EXPECT_EQ(assets->cachedCount(), 0u);
    // What callers still hold stays usable.
    EXPECT_EQ(keep->rootName(0), "Level7");
    EXPECT_EQ(text->text(), "Notes for the level.\n");
}

TEST_F(AssetsTest, ResourcesByPath) {
    open();
    // Results arrive in the return value, without a handle or a tick. A LoadResult converts to
    // false on failure and then carries the reason in error.
    engine::LoadResult rate = assets->load("UI/Rate");
    ASSERT_TRUE(rate) << rate.error;
    EXPECT_EQ(rate.as<ObjectTemplate>()->rootName(0), "Rate");
    EXPECT_EQ(assets->load("UI/Rate").asset, rate.asset);  // cached
    auto table = assets->loadAs<ObjectTemplate>("Sound Table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rootName(0), "Sound Table");

    // Loads and builds in one call. The built root carries the resource's object name with
    // "(Clone)" appended.
    engine::GameObject* star = assets->instantiate("Vfx/Star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->name(), "Star(Clone)");
    EXPECT_NE(star->getComponent<Noted>(), nullptr);

    engine::LoadResult missing = assets->load("UI/Nope");
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.error, HasSubstr("unknown resource 'UI/Nope'"));
    // instantiate has no error to return, so an unknown resource shows as a null pointer.
    EXPECT_EQ(assets->instantiate("UI/Nope"), nullptr);
}

TEST_F(AssetsTest, HasKeyTellsWhetherAFileIsThereWithoutReadingIt) {
    open();
    // Pairs each key with whether a file can be found for it. Only presence counts: a file with
    // broken content still has its key.
    const std::pair<const char*, bool> keys[] = {
        {"LevelTest", true},     // found in a key folder
        {"InvalidJson", true},   // there, though it does not read
        {"Notes", true},         // listed
        {"Missing", false},      // listed, but its file is not there
        {"LevelNope", false},    // neither
        {"../catalogue", false}, // not a plain name
        // A file with more dots than its extension's is no key: the level's
        // script levels/LevelTest.solution.json is there but not reached.
        {"LevelTest.solution", false},
    };
    for (auto [key, there] : keys) EXPECT_EQ(assets->hasKey(key), there) << key;
    EXPECT_EQ(assets->keyPath("LevelTest"), "levels/LevelTest.json");
    EXPECT_EQ(assets->keyPath("Notes"), "text/notes.txt");
    // An empty path is the answer for each key that has no file, even for Missing, which the
    // catalogue lists.
    EXPECT_EQ(assets->keyPath("Missing"), "");
    EXPECT_EQ(assets->keyPath("LevelTest.solution"), "");
    // Loading follows the same rule as hasKey: the dotted name fails as an unknown key although a
    // file of that name exists.
    AssetHandle script = assets->loadAsync("LevelTest.solution");
    engine.tick();
    EXPECT_EQ(script.status(), LoadStatus::Failed);
    EXPECT_THAT(script.error(), HasSubstr("unknown asset key 'LevelTest.solution'"));
    EXPECT_EQ(assets->pendingCount(), 0u);
    // A failed load leaves nothing behind, neither pending nor cached.
    EXPECT_EQ(assets->cachedCount(), 0u);
}

TEST_F(AssetsTest, NamesThatLeaveTheAssetsFolderAreRefused) {
    open();
    // A key is a single name, so "levels/LevelTest" is refused for its slash although that file
    // exists. The empty key is refused by the same rule.
    for (const char* key : {"../catalogue", "levels/LevelTest", "..", ""}) {
        AssetHandle h = assets->loadAsync(key);
        engine.tick();
        EXPECT_EQ(h.status(), LoadStatus::Failed) << key;
        EXPECT_THAT(h.error(), HasSubstr("is not a plain name")) << key;
    }
    // One path for each way out or odd form: a leading "..", an absolute path, ".." in the middle,
    // an empty segment, and a drive letter with a backslash.
    for (const char* path :
         {"../assets/catalogue", "/etc/passwd", "UI/../../x", "UI//Rate", "C:\\x"}) {
        engine::LoadResult r = assets->load(path);
        EXPECT_FALSE(r) << path;
        EXPECT_THAT(r.error, HasSubstr("is not a relative path")) << path;
    }
    // The asynchronous call applies the same rule but reports it through the handle, so the error
    // is read after a tick.
    AssetHandle h = assets->loadPathAsync("../catalogue.json");
    engine.tick();
    EXPECT_THAT(h.error(), HasSubstr("is not a relative path"));
    EXPECT_FALSE(assets->loadFile("text/../../catalogue.json", "text"));
}

// Links inside the assets folder are followed while their real location stays
// inside it; a link out of it (to a file or a folder) is refused by name.
TEST_F(AssetsTest, LinksOutOfTheAssetsFolderAreRefused) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running side by side out of each other's
    // folder. Whatever an earlier run left under the same name is removed before the tree is
    // built.
    const fs::path base =
        fs::path(testing::TempDir()) / ("assets_links_" + std::to_string(::getpid()));
    fs::remove_all(base);
    const fs::path root = base / "assets", outside = base / "outside";
    fs::create_directories(root / "levels");
    fs::create_directories(root / "text");
    fs::create_directories(outside);
    // Each stream is a temporary that is flushed and closed at the end of its statement, so the
    // files are complete before the service opens the folder.
    std::ofstream(root / "catalogue.json") << R"({"keyFolders": ["levels"]})";
    std::ofstream(root / "text" / "real.txt") << "inside";
    std::ofstream(outside / "secret.txt") << "secret";
    std::ofstream(outside / "Level2.json") << R"({"objects": [{"name": "Stolen"}]})";
    // A relative link target is resolved from the folder that holds the link. "real.txt" is
    // therefore the file next to alias.txt, and "../text" in levels leads to the text folder
    // beside it.
    fs::create_symlink("real.txt", root / "text" / "alias.txt");
    fs::create_symlink("../text", root / "levels" / "texts");
    fs::create_symlink(outside / "secret.txt", root / "text" / "out.txt");
    // From the text folder, two steps up lead to base, so this reaches the same file as out.txt
    // but through a relative target.
    fs::create_symlink("../../outside/secret.txt", root / "text" / "up.txt");
    fs::create_symlink(outside, root / "linked");
    fs::create_symlink(outside / "Level2.json", root / "levels" / "Level2.json");
    fs::create_symlink(root, base / "assets-link");

    // The folder itself may be reached through a link.
    auto opened = Assets::open(engine, base / "assets-link", {}, registry);
    ASSERT_TRUE(opened.value) << opened.error;
    assets = opened.value;
    // A link to a file and a link to a folder. Both end at text/real.txt, hence the same content.
    for (const char* path : {"text/alias.txt", "levels/texts/real.txt"}) {
        engine::LoadResult r = assets->loadFile(path, "text");
        ASSERT_TRUE(r) << path << ": " << r.error;
        EXPECT_EQ(r.as<engine::TextAsset>()->text(), "inside");
    }
    // An absolute link, a relative link and a linked folder. The path itself is well formed in
    // each case, so only resolving it shows where it leads. The message has to name the path as
    // requested.
    for (const char* path : {"text/out.txt", "text/up.txt", "linked/secret.txt"}) {
        engine::LoadResult r = assets->loadFile(path, "text");
        EXPECT_FALSE(r) << path;
        EXPECT_THAT(r.error, HasSubstr(path)) << path;
        EXPECT_THAT(r.error, HasSubstr("outside the assets folder")) << path;
    }
    // Level2 is found through the key folder, so the rule must also hold for files reached by key,
    // where the caller never wrote a path.
    AssetHandle level = assets->loadAsync("Level2");
    engine.tick();
    EXPECT_EQ(level.status(), LoadStatus::Failed);
    EXPECT_THAT(level.error(), HasSubstr("levels/Level2.json"));
    EXPECT_THAT(level.error(), HasSubstr("outside the assets folder"));
    // The service is dropped before its folder is deleted. remove_all deletes links themselves and
    // does not follow them.
    assets.reset();
    fs::remove_all(base);
}

// The scene files themselves name game components; the app tests build them
// with the game's registrations.
TEST_F(AssetsTest, ShippedCatalogueListsTheBuildScenes) {
    // Opens the real assets folder, located through a macro the build defines. Only the catalogue
    // is looked at; no scene is loaded, so the test registry is enough.
    auto opened = Assets::open(engine, std::string(BT_SOURCE_DIR) + "/assets", {}, registry);
    ASSERT_TRUE(opened.value) << opened.error;
    const auto& scenes = opened.value->catalogue().scenes();
    // The order is checked as well as the names, because a scene's index is its position in this
    // list.
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].name, "Preload");
    EXPECT_EQ(scenes[1].name, "Main");
    EXPECT_EQ(scenes[2].name, "Menu");
}

TEST_F(AssetsTest, MissingCatalogueIsAnError) {
    // The levels folder exists but holds no catalogue, so the failure is about the missing file
    // and not about the folder.
    auto opened = Assets::open(engine, testAssetsRoot() + "/levels", {}, registry);
    EXPECT_FALSE(opened.value);
    EXPECT_THAT(opened.error, HasSubstr("levels/catalogue.json: file not found"));
}

// A file read ahead is read once: the load asked for later takes the work
// done (or joins it) and still completes at a frame boundary, after the call.
TEST_P(DeliveryTest, PrefetchedFileIsReadOnceAndDeliveredAsALoad) {
    AssetsOptions options;
    options.delivery = GetParam();
    open(options);
    // Atomic because the loader runs on worker threads while the test reads the count.
    std::atomic<int> reads{0};
    assets->registerLoader("counted", {}, [&](const engine::AssetSource& source) -> std::shared_ptr<const engine::Asset> {
        ++reads;
        return std::make_shared<engine::TextAsset>(source.bytes);
    });
    // Asked for twice to show that a repeated request does not read the file again. A prefetch
    // returns no handle, so the missing file below can report its failure only once it is loaded.
    assets->prefetchPath("text/notes.txt", "counted");
    assets->prefetchPath("text/notes.txt", "counted");
    assets->prefetchPath("text/missing.txt", "counted");
    AssetHandle h = assets->loadPathAsync("text/notes.txt", "counted");
    AssetHandle missing = assets->loadPathAsync("text/missing.txt", "counted");
    // Holds even if the read ahead has already finished, since delivery waits for a tick.
    EXPECT_EQ(h.status(), LoadStatus::InProgress);
    for (int frame = 0; frame < 2000 && !(h.isDone() && missing.isDone()); ++frame) {
        engine.tick();
        if (!(h.isDone() && missing.isDone())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(h.status(), LoadStatus::Succeeded) << h.error();
    // Two prefetches and one load come to a single read. The missing file adds nothing, as its
    // loader is not reached.
    EXPECT_EQ(reads.load(), 1);
    // A file that is not there fails at its load, as it would have.
    EXPECT_EQ(missing.status(), LoadStatus::Failed);
    EXPECT_THAT(missing.error(), HasSubstr("text/missing.txt"));
    // Read ahead again once kept: nothing more is read.
    assets->prefetchPath("text/notes.txt", "counted");
    AssetHandle again = assets->loadPathAsync("text/notes.txt", "counted");
    // One tick is enough in both modes here, because the asset is already in the cache and no
    // worker has to finish first.
    engine.tick();
    EXPECT_EQ(again.asset(), h.asset());
    EXPECT_EQ(reads.load(), 1);
}

}  // namespace
