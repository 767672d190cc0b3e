/*
 * Tests the application service: one installed on an engine is what the global accessor hands
 * back, and a default one keeps what was asked of it. The fixture's engine member shares its name
 * with the namespace; this compiles because a name before :: is looked up only among namespaces
 * and types.
 */
#include "platform/engine/core/application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace {

class ApplicationTest : public testing::Test {
protected:
    ApplicationTest() { engine::setConsoleLogging(false); }
    ~ApplicationTest() override { engine::setConsoleLogging(true); }
    engine::Engine engine;
};

TEST_F(ApplicationTest, InstalledServiceIsTheOneServed) {
    auto mine = std::make_shared<engine::Application>(engine::Application::Info{"2.3.1", "French"});
    engine.setService<engine::Application>(mine);
    EXPECT_EQ(&engine::application(), mine.get());
    EXPECT_EQ(engine::application().version(), "2.3.1");
    EXPECT_EQ(engine::application().systemLanguage(), "French");
}

TEST_F(ApplicationTest, DefaultRecordsRequests) {
    auto app = std::make_shared<engine::Application>();
    engine.setService<engine::Application>(app);
    app->setSleepTimeout(engine::kSleepTimeoutNeverSleep);
    app->openUrl("https://example.org/store");
    EXPECT_EQ(app->sleepTimeout(), engine::kSleepTimeoutNeverSleep);
    EXPECT_THAT(app->openedUrls(), testing::ElementsAre("https://example.org/store"));
    // Checked before and after, since a request made on the service has to show up on the engine.
    EXPECT_FALSE(engine.quitRequested());
    app->quit();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
