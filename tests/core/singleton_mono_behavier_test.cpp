/*
 * Checks that SingletonMonoBehavier's Instance() only finds a component that is already placed;
 * with none it logs an error and returns null.
 */
#include "core/singleton_mono_behavier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_fixture.h"

namespace Demo {
class Plugins : public SingletonMonoBehavier<Plugins> {};
}  // namespace Demo

namespace {

using core_testing::CoreTest;
using engine::LogLevel;
using testing::ElementsAre;

class SingletonMonoBehavierTest : public CoreTest {};

TEST_F(SingletonMonoBehavierTest, NeverCreatesOne) {
    EXPECT_EQ(Demo::Plugins::Instance(), nullptr);
    EXPECT_THAT(textsAt(LogLevel::Error), ElementsAre("Demo.Plugins == null"));
    // No object was added to the persistent scene as a side effect of the failed lookup.
    EXPECT_EQ(engine.persistentScene().roots().size(), 0u);
}

TEST_F(SingletonMonoBehavierTest, FindsTheLiveOneAndForgetsItWhenDestroyed) {
    auto& object = engine.createObject("PluginManager");
    Demo::Plugins* placed = object.addComponent<Demo::Plugins>();
    EXPECT_EQ(Demo::Plugins::Instance(), placed);
    engine.destroyImmediate(object);
    EXPECT_EQ(Demo::Plugins::Instance(), nullptr);
    // Exactly one error is expected: the earlier successful lookup logged none.
    EXPECT_THAT(textsAt(LogLevel::Error), ElementsAre("Demo.Plugins == null"));
}

}  // namespace
