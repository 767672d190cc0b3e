/*
 * Checks a manager that is added as a component to an engine object. The first one becomes the
 * shared instance, a second one removes its own object, and events reach the recording service if
 * its dependency check succeeds. The recorder's result has to be set before the component is
 * added, because the check is already decided when addComponent returns.
 */
#include "analytics/analytics_service_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics_fixture.h"

namespace {

using analytics_testing::AnalyticsTest;
using testing::Contains;

class AnalyticsServiceManagerTest : public AnalyticsTest {};

TEST_F(AnalyticsServiceManagerTest, TheFirstRegistersAndALaterOneDestroysItself) {
    auto* first = engine.createObject("Analytics").addComponent<AnalyticsServiceManager>();
    EXPECT_EQ(AnalyticsServiceManager::Instance(), first);
    EXPECT_TRUE(first->IsServiceReady());
    EXPECT_THAT(textsAt(engine::LogLevel::Log), Contains("Start Config"));
    engine.createObject("Analytics again").addComponent<AnalyticsServiceManager>();
    // After one frame the duplicate's whole object must be gone, not just its component.
    run(1);
    EXPECT_EQ(AnalyticsServiceManager::Instance(), first);
    EXPECT_EQ(engine.findObject("Analytics again"), nullptr);
    EXPECT_NE(engine.findObject("Analytics"), nullptr);

    first->LogAnalyticsEvent("level_start", {{"Level", "1"}});
    first->SetUserProperty("level_reach", "1");
    // Stops the test on a wrong count, since records[0] below would be out of range on an empty
    // list.
    ASSERT_EQ(recorder->records.size(), 2u);
    EXPECT_EQ(recorder->records[0].name, "level_start");
    EXPECT_FALSE(first->IsRemoteConfigReady()) << "it fetches nothing";
}

TEST_F(AnalyticsServiceManagerTest, ForwardsNothingWhenTheCheckFails) {
    recorder->dependencyResult = services::DependencyStatus::UnavailableDisabled;
    auto* manager = engine.createObject("Analytics").addComponent<AnalyticsServiceManager>();
    manager->LogAnalyticsEvent("level_start", {{"Level", "1"}});
    manager->LogAnalyticsEvent("plain");
    EXPECT_FALSE(manager->isLoaded);
    EXPECT_TRUE(recorder->records.empty());
    EXPECT_THAT(textsAt(engine::LogLevel::Error),
                Contains("Could not resolve all analytics dependencies: UnavailableDisabled"));
}

}  // namespace
