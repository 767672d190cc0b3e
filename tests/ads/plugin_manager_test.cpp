// The dependency check that gates the remote configuration: run once when the
// first scene has loaded, its outcome is the flag the game manager waits for.

#include "ads/plugin_manager.h"

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"

namespace {

// One answer of the dependency check with the flag and the error line expected to follow from it.
// `name` becomes the suffix of the generated test's name, so it has to be unique and made of
// letters and digits.
struct CheckCase {
    const char* name;
    services::DependencyStatus status;
    bool init;
    const char* error;  // "" for none
};

class PluginManagerTest : public ads_testing::AdsTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(PluginManagerTest, TheFlagIsSetOnlyWhenTheDependenciesAreAvailable) {
    recorder->dependencyResult = GetParam().status;
    // Starting from true makes the failing rows prove that the flag is actively cleared; starting
    // from false, they would pass even if nothing wrote to it.
    PluginManager::init = true;  // what an earlier run left
    // Lines logged while the fixture was set up would otherwise count as errors of this check.
    logs.clear();
    PluginManager::InitCloudServices();
    EXPECT_EQ(PluginManager::init, GetParam().init);
    int errors = 0;
    for (auto& [level, text] : logs)
        if (level == engine::LogLevel::Error) {
            ++errors;
            EXPECT_EQ(text, GetParam().error);
        }
    // The loop above says nothing when no error was logged at all, so the count is checked too. An
    // empty text begins with the terminating zero and expects 0 errors; the others expect exactly
    // 1.
    EXPECT_EQ(errors, *GetParam().error ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, PluginManagerTest,
    testing::Values(CheckCase{"Available", services::DependencyStatus::Available, true, ""},
                    CheckCase{"Missing", services::DependencyStatus::UnavailableMissing, false,
                              "Could not resolve all analytics dependencies: UnavailableMissing"},
                    CheckCase{"UpdateRequired", services::DependencyStatus::UnavailableUpdateRequired, false,
                              "Could not resolve all analytics dependencies: UnavailableUpdateRequired"}),
    [](const auto& info) { return std::string(info.param.name); });

class PluginLoadTest : public ads_testing::AdsTest {};

TEST_F(PluginLoadTest, TheLoadHookChecksOnceWhenTheFirstSceneHasLoaded) {
    PluginManager::init = false;
    PluginManager::InstallLoadHook(engine);
    // The test compares against this starting count, so checks made before the scene events do not
    // matter.
    const int before = recorder->dependencyChecks;
    EXPECT_FALSE(PluginManager::init);
    engine.sceneLoaded.invoke(engine.persistentScene());
    // A second scene load must add no further check, hence `before + 1` and not `before + 2`.
    engine.sceneLoaded.invoke(engine.persistentScene());
    EXPECT_EQ(recorder->dependencyChecks, before + 1);
    EXPECT_TRUE(PluginManager::init);
}

// A check that answers late must not overrule a newer one.
TEST_F(PluginLoadTest, OnlyTheLatestCheckDecides) {
    // Keeps the callbacks instead of answering, so the test can choose the order in which the two
    // checks finish.
    struct Held final : services::IAnalyticsService {
        std::vector<DependencyCallback> pending;
        void checkDependencies(DependencyCallback done) override { pending.push_back(std::move(done)); }
        void recordEvent(const std::string&, const std::vector<services::AnalyticsParameter>&) override {}
        void recordUserProperty(const std::string&, const std::string&) override {}
    };
    auto held = std::make_shared<Held>();
    analytics::install(engine, held);
    PluginManager::InitCloudServices();
    PluginManager::InitCloudServices();
    ASSERT_EQ(held->pending.size(), 2u);
    // The newer check fails first, then the older one reports Available. If the late answer were
    // accepted, the flag would end up true.
    held->pending[1](services::DependencyStatus::UnavailableOther);
    held->pending[0](services::DependencyStatus::Available);
    EXPECT_FALSE(PluginManager::init);
}

}  // namespace
