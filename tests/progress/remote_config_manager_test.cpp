/*
 * Tests RemoteConfigManager on its own, without an engine: the tests own the service and the main
 * thread queue, and the manager is given references to both. What a fetch leads to, log lines and
 * callback alike, waits in the queue until a test drains it, so the tests decide when it happens.
 * A success activates the values, logs and runs the callback; a failure is logged without one; and
 * a manager destroyed meanwhile does neither.
 */
#include "progress/remote_config_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "log_capture.h"
#include "platform/services/local_server.h"
#include "progress/remote_config_keys.h"

using testing::ElementsAre;
using testing::StartsWith;

namespace {

class RemoteConfigManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        // The pause keeps the fetch under way long enough for a test to destroy the manager before
        // the answer comes.
        server.server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            res.set_content(R"({"ad_capping_time":30,"inters_start_level":4})", "application/json");
        });
        server.start();
    }

    // No data folder and no queue of its own, so bringing results to the main thread is left to
    // the manager.
    std::unique_ptr<services::RemoteConfigService> service(const std::string& url) {
        services::RemoteConfigSettings s;
        s.url = url;
        return std::make_unique<services::RemoteConfigService>(s, "");
    }

    // Queued work runs inside drain, on the calling thread. The condition is asked once more at
    // the end, so running out of time returns false.
    bool drainUntil(const std::function<bool()>& ready) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready() && std::chrono::steady_clock::now() < until) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return ready();
    }

    test_servers::HttpServer server;
    engine::MainThreadQueue queue;
    test_logs::LogCapture logs;
};

TEST_F(RemoteConfigManagerTest, RegistersTheMonetisationDefaults) {
    auto remote = service("");
    // The last argument becomes the default of the three AOA id keys below.
    RemoteConfigManager manager(*remote, queue, "unit-7");
    manager.SetupDefaultConfigs();
    EXPECT_EQ(manager.GetValues(Keys::ConfigAdCappingTime).toLong(), 0);
    EXPECT_EQ(manager.GetValues(Keys::ConfigIntersStartLevel).toLong(), 2);
    EXPECT_EQ(manager.GetValues(Keys::ConfigPopupRateUsLevel).text(),
              "5,10,20,30,50,75,100,150,200,250,300,350,400");
    for (const char* key :
         {Keys::ConfigAoaIdTier1And, Keys::ConfigAoaIdTier2And, Keys::ConfigAoaIdTier3And}) {
        EXPECT_EQ(manager.GetValues(key).text(), "unit-7") << key;
    }
    // A key can be given 0 as its default or have no default at all; the source Static marks the
    // second case, as for the event key below.
    EXPECT_EQ(manager.GetValues(Keys::ConfigPositionShowInter).toLong(), 0);
    EXPECT_EQ(manager.GetValues(Keys::EventUpdateRemoteConfig).source(),
              services::ValueSource::Static);
}

TEST_F(RemoteConfigManagerTest, ASuccessReachesTheMainThreadAfterActivation) {
    auto remote = service(server.url("/config"));
    RemoteConfigManager manager(*remote, queue, "");
    manager.SetupDefaultConfigs();
    int calls = 0;
    std::thread::id ranOn;
    // Begins at -1, which is neither the default 0 nor the fetched 30. Seeing 30 inside the
    // callback shows that the values were activated before it ran.
    long long cappingSeen = -1;
    manager.FetchData([&] {
        ++calls;
        ranOn = std::this_thread::get_id();
        cappingSeen = manager.GetValues(Keys::ConfigAdCappingTime).toLong().value_or(-1);
    });
    ASSERT_TRUE(drainUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(cappingSeen, 30);
    EXPECT_THAT(logs.lines(),
                ElementsAre("Fetch completed successfully!",
                            StartsWith("Remote data loaded and ready (last fetch time ")));
}

TEST_F(RemoteConfigManagerTest, AFailureRunsNoCallback) {
    auto remote = service("");
    RemoteConfigManager manager(*remote, queue, "");
    bool called = false;
    manager.FetchData([&] { called = true; });
    EXPECT_TRUE(logs.lines().empty());  // even a failure known at once is logged on the main thread
    queue.drain();
    EXPECT_FALSE(called);
    EXPECT_THAT(logs.lines(),
                ElementsAre("Fetch encountered an error.", "Fetch failed for unknown reason"));
}

TEST_F(RemoteConfigManagerTest, AFetchEndingAfterTheManagerIsGoneIsIgnored) {
    auto remote = service(server.url("/config"));
    bool called = false;
    {
        RemoteConfigManager manager(*remote, queue, "");
        manager.FetchData([&] { called = true; });
    }
    // Well over the server's 30 ms, so the answer has come and anything it queued is there to be
    // drained.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    queue.drain();
    EXPECT_FALSE(called);
    EXPECT_TRUE(logs.lines().empty());
}

}  // namespace
