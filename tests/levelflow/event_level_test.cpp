// The two level events: their names and parameters, and a failing analytics
// service that must not stop play.

#include "levelflow/event_level.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level_loop_fixture.h"

namespace levelflow_test {
namespace {

using Parameters = std::vector<services::AnalyticsParameter>;

// Checks the level events at two depths: called directly, with the recorded names and parameters
// compared, and sent by the running level loop while the analytics service fails. The level text
// must arrive exactly as passed, with or without a space.
TEST_F(LevelLoopTest, TheEventsCarryTheLevelAndTheProgressAsText) {
    EventLevel::SentEventStart("Level 0");
    EventLevel::SentEventComplete("Level1");
    ASSERT_EQ(analytics->sent.size(), 2u);
    EXPECT_EQ(analytics->sent[0].name, "level_engage");
    EXPECT_EQ(analytics->sent[0].parameters,
              (Parameters{{"Level_Index", "Level 0"}, {"progress", "Start"}}));
    EXPECT_EQ(analytics->sent[1].name, "level_engage_passed");
    EXPECT_EQ(analytics->sent[1].parameters,
              (Parameters{{"Level_Index", "Level1"}, {"progress", "Complete"}}));
}

TEST_F(LevelLoopTest, AFailingAnalyticsCallIsLoggedAndPlayGoesOn) {
    // Set before the loop starts, because starting a level already sends the first event.
    analytics->fail = true;
    LevelManager& m = startLoop();
    EXPECT_TRUE(m.isPlay);
    EXPECT_THAT(messages(engine::LogLevel::Error),
                testing::Contains(testing::HasSubstr("level_engage failed: analytics offline")));
    m.CurrentLevel->CompleteLevel();
    // Gives the win popup time to open; it must show exactly once even though the completion event
    // failed too.
    runSeconds(1.1);
    EXPECT_EQ(popupEvents("WinPopup", "show"), 1);
    EXPECT_THAT(
        messages(engine::LogLevel::Error),
        testing::Contains(testing::HasSubstr("level_engage_passed failed: analytics offline")));
}

}  // namespace
}  // namespace levelflow_test
