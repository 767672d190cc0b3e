#include "core/init.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/render/sprite_renderer.h"
#include "scene_flow_fixture.h"

using testing::ElementsAre;

namespace {

using core_testing::sceneEvent;
using core_testing::SceneFlowTest;

class InitTest : public SceneFlowTest {
protected:
    InitTest() {
        bar = objectInScene("Bar").addComponent<engine::SpriteRenderer>();
        objectInScene("Init").addComponent<Init>()->sr = bar;
    }
    // Runs until Main opens, noting the bar's drawn size after each frame
    // before that; returns the time it opened.
    float runUntilMainOpens() {
        bool opened = runUntil(
            [this] {
                if (activeSceneName() == "Main") return true;
                engine::Vec3 s = bar->transform().localScale();
                sizes.push_back({s.x, s.y});
                return false;
            },
            300);
        EXPECT_TRUE(opened);
        return engine.time().time();
    }

    engine::SpriteRenderer* bar = nullptr;
    std::vector<engine::Vec2> sizes;
};

TEST_F(InitTest, LoadsSceneOneAfterHalfASecondAndOpensItOnceTheBarIsFull) {
    float openedAt = runUntilMainOpens();
    ASSERT_FALSE(trace->events().empty());
    const auto& loading = trace->events().front();
    EXPECT_EQ(loading.at("kind"), "scene");
    EXPECT_NEAR(loading.at("t").get<double>(), 0.5, 0.02);
    // Half a second, a frame for the load, one second of fill, a frame to open.
    EXPECT_NEAR(openedAt, 1.53f, 0.03f);
    EXPECT_THAT(eventsOf("scene"),
                ElementsAre(sceneEvent("Main", "loading"), sceneEvent("Preload", "unloaded"),
                            sceneEvent("Main", "activated")));

    // The bar shows twice the progress, then fills to four units.
    ASSERT_GT(sizes.size(), 40u);
    EXPECT_FLOAT_EQ(sizes[0].x, 1);  // untouched before the load
    bool sawLoaded = false;
    for (const auto& s : sizes) {
        if (s.x == 1.8f) sawLoaded = true;
    }
    EXPECT_TRUE(sawLoaded);
    EXPECT_FLOAT_EQ(sizes.back().x, 4);
    EXPECT_FLOAT_EQ(sizes.back().y, 0.38f);
}

TEST_F(InitTest, WithoutItsBarItStillOpensSceneOne) {
    engine.destroy(bar->gameObject());
    run(1);
    bool opened = runUntil([this] { return activeSceneName() == "Main"; }, 120);
    EXPECT_TRUE(opened);
}

}  // namespace
