#include "platform/engine/prefs/prefs_autoflush.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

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

// The quit handlers of a game each set and save; what the disk gets is one
// write of the last state, after every handler (and every object's teardown)
// is done, while each save still reports its flush as before.
TEST(AutoFlushQuitTest, QuitHandlersSavesReachTheDiskAsOneWrite) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / ("autoflush_quit_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        std::shared_ptr<Preferences> store = Preferences::open(dir);
        int flushes = 0;
        store->changed.subscribe([&](const engine::PrefsChange& c) { flushes += c.action == "flush"; });
        Engine engine(std::make_unique<FixedStepClock>(0.1));
        engine::attachAutoFlush(engine, store, 100.0);
        store->setInt("level", 1);
        store->save();  // on disk before the quit: the copy the quit's one write keeps as the backup
        store->setInt("level", 2);
        engine.quitting.subscribe([&] {
            store->setInt("level", 3);
            store->save();
            store->setInt("frontier", 3);
            store->save();
        });
        engine.quitting.subscribe([&] {
            store->setInt("frontier", 4);
            store->save();
        });
        engine.tick();
        engine.quit();
        EXPECT_FALSE(store->dirty());
        // The quit's own save and the three of the handlers, as many as without the hold.
        EXPECT_EQ(flushes, 1 + 4);
    }
    auto reopened = Preferences::open(dir, engine::PrefsAccess::ReadOnly);
    EXPECT_EQ(reopened->getInt("level"), 3);
    EXPECT_EQ(reopened->getInt("frontier"), 4);
    // One write during the quit: the backup is the last copy from before it.
    std::ifstream backup(reopened->backupFile());
    std::string text((std::istreambuf_iterator<char>(backup)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"level\""), std::string::npos) << text;
    EXPECT_EQ(text.find("frontier"), std::string::npos) << text;
    fs::remove_all(dir);
}

}  // namespace
