/*
 * Covers a loader component that opens a target scene, Main unless told otherwise, a short delay
 * after it starts. The tests set the loader's public fields after makeLoader and before the first
 * frame, then step the engine until the scene opens. Times are the engine's scaled time, so a 6 s
 * hold does not take 6 s to run. The scene and ad events in the trace show what was done and in
 * which order.
 */
#include "core/scene_auto_load.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/banner_ads.h"
#include "scene_flow_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using core_testing::sceneEvent;
using core_testing::SceneFlowTest;

// Counts the requests and reports whatever onScreen says; a request does not put a banner on
// screen, so the two can be tested apart.
class FakeBannerAds final : public BannerAds {
public:
    void ShowBannerIfAvailable() override { ++requests; }
    bool IsBannerOnScreen() const override { return onScreen; }
    bool onScreen = false;
    int requests = 0;
};

class SceneAutoLoadTest : public SceneFlowTest {
protected:
    // A loader in the open Preload scene, reporting into `progress` and `successes`.
    SceneAutoLoad& makeLoader(const std::string& scene = "Preload", int buildIndex = 0) {
        auto* loader = objectInScene("Loader", scene, buildIndex).addComponent<SceneAutoLoad>();
        loader->onLoadingProgress.add([this](float v) { progress.push_back(v); });
        loader->onLoadSuccess.add([this] { ++successes; });
        return *loader;
    }
    // Runs until Main is the active scene (at most 10 s); returns the scaled time then.
    float runUntilMainOpens() {
        // 600 frames of 1/60 s make the 10 s limit.
        bool opened = runUntil([this] { return activeSceneName() == "Main"; }, 600);
        EXPECT_TRUE(opened) << "Main never opened";
        return engine.time().time();
    }

    std::vector<float> progress;
    int successes = 0;
};

TEST_F(SceneAutoLoadTest, HoldsAFastLoadForTheMinimumTimeWhileReportingProgress) {
    SceneAutoLoad& loader = makeLoader();
    loader.setActiveAfterLoad = true;
    // The component's own default; the fixture sets the run setting to -1, which leaves it alone.
    EXPECT_FLOAT_EQ(loader.minLoadingTime, 6);

    float openedAt = runUntilMainOpens();
    // 0.15 s before the load starts, then the 6 s hold.
    EXPECT_NEAR(openedAt, 6.15f, 0.05f);
    // Progress is reported per frame: 6 s at 60 frames is about 360 values, and 300 leaves some
    // margin.
    ASSERT_GT(progress.size(), 300u);
    EXPECT_LT(progress.front(), 0.01f);
    EXPECT_NEAR(progress.back(), 1, 0.01f);
    // Strictly rising, so no value may repeat or fall back. The ASSERT stops at the first bad pair
    // instead of reporting hundreds.
    for (std::size_t i = 1; i < progress.size(); ++i) ASSERT_GT(progress[i], progress[i - 1]);
    EXPECT_EQ(successes, 1);
    EXPECT_THAT(eventsOf("scene"),
                ElementsAre(sceneEvent("Main", "loading"), sceneEvent("Preload", "unloaded"),
                            sceneEvent("Main", "activated")));
    // The stand-in of the ads facade was asked for the banner once.
    EXPECT_THAT(eventsOf("ad"), ElementsAre(nlohmann::json{{"action", "banner"}}));
}

TEST_F(SceneAutoLoadTest, OpensWhenLoadedWithoutTheHold) {
    SceneAutoLoad& loader = makeLoader();
    // Adds to the fixed start delay: 0.15 + 1 = 1.15 s. With setActiveAfterLoad left at its
    // default there is no hold, and so no progress, success call or banner request.
    loader.delayLoadingTime = 1;
    float openedAt = runUntilMainOpens();
    EXPECT_NEAR(openedAt, 1.15f, 0.05f);
    EXPECT_THAT(progress, IsEmpty());
    EXPECT_EQ(successes, 0);
    EXPECT_THAT(eventsOf("ad"), IsEmpty());
}

// The hold is cut short only when both inputs are true; the cases turn off one at a time.
struct SkipCase {
    bool skipMinLoadingTime;
    bool bannerOnScreen;
    bool opensEarly;
};

class SceneAutoLoadSkipTest : public SceneAutoLoadTest,
                              public testing::WithParamInterface<SkipCase> {};

TEST_P(SceneAutoLoadSkipTest, SkipsTheMinimumOnlyWithABannerOnScreen) {
    auto ads = std::make_shared<FakeBannerAds>();
    ads->onScreen = GetParam().bannerOnScreen;
    // Registered before the loader runs, so the banner request reaches this object.
    engine.setService<BannerAds>(ads);
    SceneAutoLoad& loader = makeLoader();
    loader.setActiveAfterLoad = true;
    loader.skipMinLoadingTime = GetParam().skipMinLoadingTime;

    float openedAt = runUntilMainOpens();
    if (GetParam().opensEarly) {
        // Leaves room for the 0.15 s start delay and a few frames of loading.
        EXPECT_LT(openedAt, 0.3f);
    } else {
        EXPECT_NEAR(openedAt, 6.15f, 0.05f);
    }
    // The banner is requested in every case, even where the minimum time is kept.
    EXPECT_EQ(ads->requests, 1);
    EXPECT_EQ(successes, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneAutoLoadSkipTest,
                         testing::Values(SkipCase{true, true, true}, SkipCase{true, false, false},
                                         SkipCase{false, true, false}));

TEST_F(SceneAutoLoadTest, RunSettingReplacesTheScenesMinimum) {
    setMinLoadingTime(0);
    SceneAutoLoad& loader = makeLoader();
    loader.setActiveAfterLoad = true;
    // This value loses to the run setting of 0, which is copied into the field within the first
    // frame.
    loader.minLoadingTime = 3;
    run(1);
    EXPECT_FLOAT_EQ(loader.minLoadingTime, 0);

    EXPECT_LT(runUntilMainOpens(), 0.3f);
    // No minimum reads as the time being up, never as 0 / 0.
    ASSERT_FALSE(progress.empty());
    for (float v : progress) EXPECT_EQ(v, 1);
}

TEST_F(SceneAutoLoadTest, ScenesMinimumStaysWhenTheSettingIsNegative) {
    SceneAutoLoad& loader = makeLoader();
    loader.setActiveAfterLoad = true;
    // The fixture's setting of -1 means "not set", so this field counts: 0.15 + 2 = 2.15 s.
    loader.minLoadingTime = 2;
    EXPECT_NEAR(runUntilMainOpens(), 2.15f, 0.05f);
}

struct ReloadCase {
    bool allowReload;
    bool loadsAgain;
};

class SceneAutoLoadReloadTest : public SceneAutoLoadTest,
                                public testing::WithParamInterface<ReloadCase> {};

TEST_P(SceneAutoLoadReloadTest, LoadedTargetIsLoadedAgainOnlyWithAllowReload) {
    // The loader sits in Main itself, so its target is already open when it starts.
    SceneAutoLoad& loader = makeLoader("Main", 1);
    loader.allowReload = GetParam().allowReload;
    engine::Scene* first = engine.findScene("Main");
    // 30 frames are 0.5 s, well past the start delay. After a reload the loader reference is dead,
    // so only the branch without one may use it.
    run(30);

    // Reloading unloads the loader's own scene, and the loader with it.
    if (GetParam().loadsAgain) {
        EXPECT_THAT(eventsOf("scene"),
                    ElementsAre(sceneEvent("Main", "loading"), sceneEvent("Main", "unloaded"),
                                sceneEvent("Main", "activated")));
        // The scene made by the test held only "Loader", so this object must come from the loaded
        // file.
        ASSERT_NE(engine.findObject("Main"), nullptr);
    } else {
        EXPECT_TRUE(loader.isLoaded);
        EXPECT_THAT(eventsOf("scene"), IsEmpty());
        EXPECT_EQ(loader.operation(), nullptr);
        // The same address as before shows that the scene was not replaced.
        EXPECT_EQ(engine.findScene("Main"), first);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneAutoLoadReloadTest,
                         testing::Values(ReloadCase{false, false}, ReloadCase{true, true}));

TEST_F(SceneAutoLoadTest, LoadSceneByHandMarksTheTargetLoaded) {
    SceneAutoLoad& loader = makeLoader();
    loader.sceneNameToLoad = SceneName::Menu;
    loader.LoadScene();
    // Set as soon as the load is requested, before the scene has opened.
    EXPECT_TRUE(loader.isLoaded);
    // The start step finds it loading and does not ask again.
    run(30);
    EXPECT_EQ(activeSceneName(), "Menu");
    EXPECT_THAT(eventsOf("scene"),
                ElementsAre(sceneEvent("Menu", "loading"), sceneEvent("Preload", "unloaded"),
                            sceneEvent("Menu", "activated")));
}

TEST_F(SceneAutoLoadTest, ReloadWhileTheFirstLoadIsUnderWayHasNothingToUnload) {
    SceneAutoLoad& loader = makeLoader();
    loader.allowReload = true;
    loader.LoadScene();
    // With allowReload the second call is not turned away, but Main is not open yet, so it must
    // not try to unload it.
    loader.LoadScene();
    run(2);
    EXPECT_EQ(activeSceneName(), "Main");
    EXPECT_THAT(textsAt(engine::LogLevel::Error), IsEmpty());
}

TEST_F(SceneAutoLoadTest, WithoutASceneManagerLogsAndLoadsNothing) {
    // Takes away the manager the fixture installed, before the loader looks for it. The exact
    // match below also shows that the error is logged once and not on each of the 30 frames.
    engine.setService<engine::SceneManager>(nullptr);
    SceneAutoLoad& loader = makeLoader();
    run(30);
    EXPECT_FALSE(loader.isLoaded);
    EXPECT_THAT(textsAt(engine::LogLevel::Error),
                ElementsAre("SceneAutoLoad: no scene manager, so Main is not loaded"));
}

}  // namespace
