/*
 * Drives scene loads and unloads over a small set of test scenes and checks when they take effect.
 * A request only returns an operation; its outcome shows at the next engine tick, so the tests
 * ask, tick, and then look at the operation, the engine's loaded scenes and the asset log. The log
 * also receives the fixture's scene events, and is cleared just before a part whose entries are
 * compared.
 */
#include "platform/engine/scene/scene_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "support/asset_types.h"

using engine::LoadSceneMode;
using engine::SceneManager;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace testing_support;

namespace {

class SceneManagerTest : public OpenedTestAssets {
protected:
    SceneManagerTest() {
        // Held by the derived fixture, so it is destroyed before the inherited engine it was built
        // with.
        scenes = std::make_unique<SceneManager>(engine, *assets);
        engine.sceneUnloaded.subscribe(
            [](engine::Scene& s) { assetLog().push_back("unloaded:" + s.name()); });
        engine.sceneLoaded.subscribe(
            [](engine::Scene& s) { assetLog().push_back("loaded:" + s.name()); });
    }

    // One tick is enough for a load that is not held. A failed ASSERT leaves only this helper, so
    // the calling test goes on.
    void open(const std::string& name) {
        auto op = scenes->loadSceneAsync(name);
        engine.tick();
        ASSERT_TRUE(op->isDone());
        ASSERT_FALSE(op->failed()) << op->error();
    }

    std::vector<std::string> loadedNames() const {
        std::vector<std::string> out;
        for (auto* s : engine.loadedScenes()) out.push_back(s->name());
        return out;
    }

    std::unique_ptr<SceneManager> scenes;
};

TEST_F(SceneManagerTest, HeldActivationWaitsAtNineTenthsUntilAllowed) {
    open("Preload");
    engine::GameObject& survivor = engine.createObject("Survivor");
    // Exempts the object from the replacing load; its address is compared later, so a copy made in
    // the new scene would not pass.
    engine.dontDestroyOnLoad(survivor);

    auto op = scenes->loadSceneAsync("Main");
    op->setAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->progress(), 0);
    for (int frame = 0; frame < 5; ++frame) {
        engine.tick();
        // 0.9 means loaded but held: further frames must neither raise it nor finish the
        // operation, and the old scene stays the only one.
        EXPECT_FLOAT_EQ(op->progress(), 0.9f);
        EXPECT_FALSE(op->isDone());
    }
    EXPECT_THAT(loadedNames(), ElementsAre("Preload"));
    EXPECT_EQ(engine.findObject("Level Manager"), nullptr);

    assetLog().clear();
    op->setAllowSceneActivation(true);
    EXPECT_FALSE(op->isDone());  // activation waits for the frame boundary
    engine.tick();
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_THAT(loadedNames(), ElementsAre("Main"));
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene(), op->scene());
    EXPECT_EQ(engine.activeScene()->buildIndex(), 1);
    EXPECT_EQ(engine.findObject("Survivor"), &survivor);
    EXPECT_EQ(engine.findObject("Loader"), nullptr);
    // The old scene goes first, then the new one awakes.
    EXPECT_THAT(assetLog(), ElementsAre("destroy:Loader", "unloaded:Preload", "awake:Level Manager",
                                        "enable:Level Manager", "awake:Canvas", "enable:Canvas",
                                        "awake:tick", "enable:tick", "loaded:Main"));

    // References cross the scene's roots.
    auto* canvas = engine.findObject("Canvas")->getComponent<TestLevel>();
    canvas->winAction.invoke();
    EXPECT_THAT(engine.findObject("Level Manager")->getComponent<Recorder>()->calls,
                ElementsAre("across roots"));
    EXPECT_NE(canvas->tick.get(), nullptr);
}

TEST_F(SceneManagerTest, LoadsByBuildIndexAndAdditively) {
    EXPECT_EQ(scenes->sceneCountInBuild(), 4);
    EXPECT_EQ(scenes->sceneNameAt(2), "Menu");
    // An index beyond the four entries gives an empty name.
    EXPECT_EQ(scenes->sceneNameAt(7), "");

    auto menu = scenes->loadSceneAsync(2);
    engine::GameObject& runnerObject = engine.createObject("Runner");
    // Menu replaces what is open, so the object running the routine has to outlive the load for
    // the routine to resume.
    engine.dontDestroyOnLoad(runnerObject);
    auto* runner = runnerObject.addComponent<Noted>();
    bool awaited = false;
    // The operation is passed by value, so the suspended routine keeps it alive; done is a
    // reference, and its variable must outlive the routine.
    auto wait = [](std::shared_ptr<engine::SceneOperation> op, bool& done) -> engine::Routine {
        co_await op;
        done = op->isDone();
    };
    runner->startRoutine(wait(menu, awaited));
    // This one tick both finishes the load and resumes the routine waiting for it.
    engine.tick();
    EXPECT_TRUE(awaited);
    EXPECT_EQ(engine.activeScene()->name(), "Menu");

    auto extra = scenes->loadSceneAsync("Preload", LoadSceneMode::Additive);
    engine.tick();
    ASSERT_TRUE(extra->isDone());
    EXPECT_THAT(loadedNames(), ElementsAre("Menu", "Preload"));
    // Additive loading adds to the list but does not move the active scene.
    EXPECT_EQ(engine.activeScene()->name(), "Menu");
}

TEST_F(SceneManagerTest, UnknownScenesFailAtTheNextFrame) {
    std::vector<std::string> failures;
    scenes->loadFailed().subscribe([&](const engine::SceneOperation& op) { failures.push_back(op.error()); });
    auto byName = scenes->loadSceneAsync("Nope");
    auto byIndex = scenes->loadSceneAsync(9);
    // Even a name that is not in the list is reported only at the tick, which leaves the caller a
    // chance to subscribe first.
    EXPECT_FALSE(byName->isDone());
    engine.tick();
    EXPECT_TRUE(byName->failed());
    EXPECT_THAT(byName->error(), HasSubstr("catalogue.json: no scene 'Nope' in the build list"));
    EXPECT_TRUE(byIndex->failed());
    EXPECT_THAT(byIndex->error(), HasSubstr("no scene at build index 9"));
    // Whoever did not start a load still hears of its failure.
    EXPECT_EQ(failures, (std::vector<std::string>{byName->error(), byIndex->error()}));
}

TEST_F(SceneManagerTest, BrokenSceneLeavesTheOpenSceneAlone) {
    open("Menu");
    // Counted once Menu is up, so a component built from the broken scene before the error was
    // found would show as a difference.
    int made = componentsMade();
    assetLog().clear();
    auto op = scenes->loadSceneAsync("Broken");
    engine.tick();
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_THAT(op->error(), HasSubstr("scenes/Broken.json: objects[0].components[1].type: unknown "
                                       "component type 'NoSuchType'"));
    EXPECT_THAT(loadedNames(), ElementsAre("Menu"));
    EXPECT_EQ(componentsMade(), made);
    EXPECT_TRUE(assetLog().empty());
    // A failed unload is no failed load.
    int failures = 0;
    scenes->loadFailed().subscribe([&](const engine::SceneOperation&) { ++failures; });
    // Broken never opened, so this fails on its own operation and must not raise loadFailed.
    auto unload = scenes->unloadSceneAsync("Broken");
    engine.tick();
    EXPECT_TRUE(unload->failed());
    EXPECT_EQ(failures, 0);
}

TEST_F(SceneManagerTest, UnloadsAtTheNextFrame) {
    open("Main");
    auto extra = scenes->loadSceneAsync("Menu", LoadSceneMode::Additive);
    engine.tick();
    assetLog().clear();
    auto unload = scenes->unloadSceneAsync("Menu");
    EXPECT_FALSE(unload->isDone());
    engine.tick();
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(unload->failed());
    EXPECT_THAT(loadedNames(), ElementsAre("Main"));
    EXPECT_THAT(assetLog(), ElementsAre("unloaded:Menu"));
    // The load operation outlives its scene and must give null, not a pointer to the scene that
    // has gone.
    EXPECT_EQ(extra->scene(), nullptr);

    auto again = scenes->unloadSceneAsync("Menu");
    engine.tick();
    EXPECT_TRUE(again->failed());
    EXPECT_THAT(again->error(), HasSubstr("scene 'Menu' is not loaded"));
}

}  // namespace
