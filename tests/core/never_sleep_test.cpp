/*
 * Checks that the component switches the application's sleep timeout to never-sleep within its
 * first frame.
 */
#include "core/never_sleep.h"

#include <gtest/gtest.h>

#include <memory>

#include "core_fixture.h"
#include "platform/engine/core/application.h"

namespace {

using core_testing::CoreTest;

class NeverSleepTest : public CoreTest {};

TEST_F(NeverSleepTest, SetsTheScreenToNeverSleepWhenItStarts) {
    auto app = std::make_shared<engine::Application>();
    engine.setService<engine::Application>(app);
    engine.createObject("Screen").addComponent<NeverSleep>();
    // Adding the component changes nothing yet, which shows that the switch waits for a frame.
    EXPECT_EQ(app->sleepTimeout(), engine::kSleepTimeoutSystemSetting);
    run(1);
    EXPECT_EQ(app->sleepTimeout(), engine::kSleepTimeoutNeverSleep);
}

}  // namespace
