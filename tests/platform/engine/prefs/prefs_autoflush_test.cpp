#include "platform/engine/prefs/prefs_autoflush.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::Engine;
using engine::FixedStepClock;
using engine::Preferences;

// A 10 fps fixed clock makes the periods easy to count: 1 s is 10 frames.
class AutoFlushTest : public testing::Test {
protected:
    AutoFlushTest() : store(std::make_shared<Preferences>()) {
        store->changed.subscribe([this](const engine::PrefsChange& c) {
            if (c.action == "flush") ++flushes;
        });
        engine.emplace(std::make_unique<FixedStepClock>(0.1));
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) engine->tick();
    }
    std::shared_ptr<Preferences> store;
    int flushes = 0;
    std::optional<Engine> engine;
};

TEST_F(AutoFlushTest, SavesDirtyStoreOncePerPeriod) {
    engine::attachAutoFlush(*engine, store, 1.0);
    store->setInt("a", 1);
    ticks(5);
    EXPECT_EQ(flushes, 0);
    EXPECT_TRUE(store->dirty());
    ticks(10);
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(store->dirty());
    ticks(30);  // nothing changed: nothing to save
    EXPECT_EQ(flushes, 1);
    // After a quiet spell a change goes out at the end of the same frame.
    store->setInt("a", 2);
    ticks(1);
    EXPECT_EQ(flushes, 2);
    // Changes every frame still give at most one save per period.
    for (int i = 0; i < 30; ++i) {
        store->setInt("a", i);
        ticks(1);
    }
    EXPECT_GE(flushes, 4);
    EXPECT_LE(flushes, 5);
}

TEST_F(AutoFlushTest, RunsOnRealTimeWhileTimeIsStopped) {
    engine::attachAutoFlush(*engine, store, 1.0);
    engine->time().setTimeScale(0);
    store->setInt("a", 1);
    ticks(12);
    EXPECT_EQ(flushes, 1);
}

TEST_F(AutoFlushTest, QuitSavesPendingChanges) {
    engine::attachAutoFlush(*engine, store, 100.0);
    store->setInt("a", 1);
    ticks(3);
    EXPECT_EQ(flushes, 0);
    engine.reset();  // the engine quits as it goes
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(store->dirty());
}

TEST_F(AutoFlushTest, DetachedStoreIsLeftAlone) {
    auto attached = engine::attachAutoFlush(*engine, store, 0.5);
    engine::detachAutoFlush(*engine, attached);
    store->setInt("a", 1);
    ticks(20);
    engine->quit();
    EXPECT_EQ(flushes, 0);
}

}  // namespace
