/*
 * Covers Tovani::Singleton, whose Instance() uses a component already in the scene, creates one on
 * a persistent object if there is none, and returns null after one has been destroyed. The guard
 * behind that refusal is read through applicationIsQuitting() on the type itself, and it must be
 * clear again when another instance is added or a new engine starts. Much of the behaviour is
 * checked through the logged messages, because each outcome leaves a different one.
 */
#include "core/tovani_singleton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_fixture.h"

namespace Demo::Ads {

class Facade : public Tovani::Singleton<Facade> {
public:
    int value = 0;
};

// Asks for itself while being added, as a manager's awake may.
class SelfAsking : public Tovani::Singleton<SelfAsking> {
protected:
    // When Instance() creates the component, this runs before that outer call has returned, so the
    // lookup is re-entered.
    void awake() override { seen = Instance(); }

public:
    SelfAsking* seen = nullptr;
};

}  // namespace Demo::Ads

namespace {

using core_testing::CoreTest;
using Demo::Ads::Facade;
using engine::LogLevel;
using testing::ElementsAre;
using testing::IsEmpty;

class TovaniSingletonTest : public CoreTest {};

TEST_F(TovaniSingletonTest, CreatesASurvivingObjectWhenNoneExists) {
    Facade* made = Facade::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "(singleton) Demo.Ads.Facade");
    EXPECT_EQ(made->gameObject().scene(), &engine.persistentScene());
    EXPECT_THAT(
        textsAt(LogLevel::Log),
        ElementsAre(
            "[Singleton] An instance of Demo.Ads.Facade is needed in the scene, so "
            "'(singleton) Demo.Ads.Facade (GameObject)' was created with DontDestroyOnLoad."));
    // Drops the creation message so that the next check sees only what the second call logs.
    logs.clear();
    EXPECT_EQ(Facade::Instance(), made);
    EXPECT_THAT(logs, IsEmpty());  // a held instance is returned quietly
}

TEST_F(TovaniSingletonTest, UsesTheOneInTheScene) {
    Facade* placed = engine.createObject("Ads").addComponent<Facade>();
    EXPECT_EQ(Facade::Instance(), placed);
    EXPECT_THAT(textsAt(LogLevel::Log),
                ElementsAre("[Singleton] Using instance already created: Ads"));
}

TEST_F(TovaniSingletonTest, DuplicatesAreReported) {
    Facade* first = engine.createObject("Ads 1").addComponent<Facade>();
    engine.createObject("Ads 2").addComponent<Facade>();
    // With two in the scene the first one made is returned, and an error takes the place of the
    // usual "Using instance" message.
    EXPECT_EQ(Facade::Instance(), first);
    EXPECT_THAT(
        textsAt(LogLevel::Error),
        ElementsAre("[Singleton] Something went really wrong  - there should never be more than 1 "
                    "singleton! Reopening the scene might fix it."));
    EXPECT_THAT(textsAt(LogLevel::Log), IsEmpty());
}

TEST_F(TovaniSingletonTest, AfterDestructionReturnsNullUntilAnotherIsMade) {
    Facade* made = Facade::Instance();
    // Destroying the object is enough to set the guard, although the engine itself is not
    // quitting.
    engine.destroyImmediate(made->gameObject());
    logs.clear();
    EXPECT_EQ(Facade::Instance(), nullptr);
    EXPECT_THAT(
        textsAt(LogLevel::Warning),
        ElementsAre("[Singleton] Instance 'Demo.Ads.Facade' already destroyed on application quit. "
                    "Won't create again - returning null."));
    EXPECT_TRUE(Facade::applicationIsQuitting());
    EXPECT_EQ(engine.findObject("(singleton) Demo.Ads.Facade"), nullptr);  // nothing was re-created

    // Adding a component by hand clears the guard, so Instance() works again and returns this one.
    Facade* again = engine.createObject("Ads").addComponent<Facade>();
    EXPECT_FALSE(Facade::applicationIsQuitting());
    EXPECT_EQ(Facade::Instance(), again);
}

TEST_F(TovaniSingletonTest, AskingFromItsOwnAwakeDoesNotDeadlock) {
    auto* made = Demo::Ads::SelfAsking::Instance();
    ASSERT_NE(made, nullptr);
    // The nested call got the very component being added, so no second one was created.
    EXPECT_EQ(made->seen, made);
}

TEST(TovaniSingletonRuns, ANewEngineRunStartsWithTheGuardClear) {
    engine::setConsoleLogging(false);
    {
        engine::Engine first;
        // The facade has to exist in this run: its destruction is what sets the guard that the
        // second run must find cleared.
        ASSERT_NE(Facade::Instance(), nullptr);
    }  // shutting down destroys the facade and sets the guard
    {
        engine::Engine second;
        // Read before Instance() is called, so the clear state comes from the new engine and not
        // from making a new facade.
        EXPECT_FALSE(Facade::applicationIsQuitting());
        EXPECT_NE(Facade::Instance(), nullptr);
    }
    engine::setConsoleLogging(true);
}

}  // namespace
