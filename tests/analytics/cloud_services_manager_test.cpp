/*
 * Drives the shared manager against an analytics service whose dependency check finishes through
 * the engine's main thread, and reads from the engine trace what got through. The tests install a
 * service first, then call Initialize and run frames. With remote configuration switched on, a
 * fetch from a local HTTP server must end in one announced message and in values that can be read
 * back.
 */
#include "analytics/cloud_services_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "analytics_fixture.h"
#include "core/application_start.h"
#include "core/game_messages.h"
#include "core/game_utils.h"
#include "platform/engine/core/trace.h"
#include "platform/services/local_server.h"
#include "platform/services/remote_config_service.h"

namespace {

namespace fs = std::filesystem;
using analytics_testing::AnalyticsTest;
using GameMessages::CloudServicesAction;
using GameMessages::CloudServicesMessage;
using testing::Contains;

// Keeps the actions in order of arrival, so a test can tell that none came or that exactly one
// did.
struct Announcements {
    void On(const CloudServicesMessage& m) { got.push_back(m.CloudServicesMessageAction); }
    std::vector<CloudServicesAction> got;
};

// The real analytics service, whose check completes at the next frame as an
// SDK's does; what it forwards is read from the trace.
class CloudServicesManagerTest : public AnalyticsTest {
protected:
    // Members with initializers are built before this body runs, so trace and callback exist here.
    // The callback is bound to announcements, which is declared before it and so is built first.
    CloudServicesManagerTest() {
        ApplicationStart::OnStartBeforeSceneLoad();
        GameUtils::AddHandler<CloudServicesMessage>(callback);
        trace->attach(&engine);
        engine::installTrace(trace);
    }
    // The trace is installed through a free function and not tied to this fixture, so it is taken
    // out here and not left for the next test.
    ~CloudServicesManagerTest() override { engine::installTrace(nullptr); }
    void installService(services::DependencyStatus result) {
        services::AnalyticsServiceOptions o;
        // Routes the result through the main thread, so the check stays pending until run() steps
        // a frame.
        o.completions = &engine.mainThread();
        o.dependencyResult = result;
        analytics::install(engine, std::make_shared<services::AnalyticsService>(o), attribution);
    }
    // Flattens events and user properties into one list in trace order, so a single comparison
    // checks the names, their order and that nothing else was forwarded.
    std::vector<std::string> forwarded() const {
        std::vector<std::string> out;
        for (const auto& e : trace->events())
            if (e["kind"] == "analytics") out.push_back(e["event"]);
            else if (e["kind"] == "analytics_user_property") out.push_back(e["name"]);
        return out;
    }
    std::shared_ptr<engine::Trace> trace = std::make_shared<engine::Trace>();
    Announcements announcements;
    Delegate<CloudServicesMessage> callback{&announcements, &Announcements::On};
};

TEST_F(CloudServicesManagerTest, EventsBeforeTheCheckCompletesAreDroppedAndAfterItForwarded) {
    installService(services::DependencyStatus::Available);
    auto* cloud = CloudServicesManager::Instance();
    cloud->Initialize();
    cloud->LogAnalyticsEvent("early", {{"n", 1}});
    cloud->LogAnalyticsEvent("early_plain");
    cloud->SetUserProperty("early_property", "x");
    EXPECT_FALSE(cloud->IsServiceReady());
    run(1);  // the check completes
    EXPECT_TRUE(cloud->IsServiceReady());
    EXPECT_EQ(cloud->dependencyStatus, services::DependencyStatus::Available);
    cloud->LogAnalyticsEvent("late", {{"n", 2}});
    cloud->LogAnalyticsEvent("late_value", "v", 0.5);
    // The test never sends days_playing: the manager forwards it by itself once the check passes,
    // ahead of the caller's events. The three early calls are missing although the service is
    // ready by now, so they were not queued.
    EXPECT_EQ(forwarded(), (std::vector<std::string>{"days_playing", "late", "late_value"}));
    EXPECT_THAT(textsAt(engine::LogLevel::Log), Contains("Initialize CloudServicesManager"));
    EXPECT_THAT(textsAt(engine::LogLevel::Log), Contains("Analytics service is not ready; early is dropped"));
    EXPECT_THAT(textsAt(engine::LogLevel::Log), Contains("Analytics dependency status: Available"));
    // Without remote configuration nothing is fetched or announced.
    EXPECT_TRUE(announcements.got.empty());
    EXPECT_FALSE(cloud->IsRemoteConfigReady());
}

TEST_F(CloudServicesManagerTest, AFailedCheckLeavesItNotReadyForTheWholeRun) {
    installService(services::DependencyStatus::UnavailableUpdateRequired);
    auto* cloud = CloudServicesManager::Instance();
    cloud->Initialize();
    // Runs more frames than the one the check needs, so what follows sees a failed check and not a
    // pending one.
    run(3);
    cloud->LogAnalyticsEvent("lost", {{"n", 1}});
    EXPECT_FALSE(cloud->isLoaded);
    EXPECT_TRUE(forwarded().empty());
    EXPECT_FALSE(prefs->hasKey("days_played"));
    EXPECT_THAT(textsAt(engine::LogLevel::Error),
                Contains("Could not resolve all analytics dependencies: UnavailableUpdateRequired"));
}

TEST_F(CloudServicesManagerTest, WithRemoteConfigASuccessfulFetchIsAnnouncedAndActivated) {
    test_servers::HttpServer server;
    server.server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ad_capping_time": "7"})", "application/json");
    });
    server.start();
    fs::path dir = fs::path(testing::TempDir()) / "cloud_services_remote_config";
    // Clears what an earlier run may have left under this fixed name, so the service starts
    // without old files.
    fs::remove_all(dir);
    auto remote = std::make_shared<services::RemoteConfigService>(
        services::RemoteConfigSettings{server.url("/config"), {}, {}}, dir, &engine.mainThread());
    engine.setService(remote);
    installService(services::DependencyStatus::Available);
    auto* cloud = CloudServicesManager::Instance();
    cloud->enableRemoteConfig = true;
    cloud->Initialize();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The reply comes from a real server in wall-clock time, so no fixed number of frames would
    // do. Each pass runs a frame to deliver completions, then sleeps 2 ms. After 10 s the loop
    // gives up and the comparison below fails on an empty list.
    while (announcements.got.empty() && std::chrono::steady_clock::now() < until) {
        run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(announcements.got, std::vector<CloudServicesAction>{CloudServicesAction::Initialized});
    EXPECT_TRUE(cloud->IsRemoteConfigReady());
    EXPECT_THAT(textsAt(engine::LogLevel::Log), Contains("Fetch Success"));
    EXPECT_EQ(remote->getValue("ad_capping_time").text(), "7");
    EXPECT_EQ(cloud->GetConfigValue("ad_capping_time").text(), "7");
    // Lets go of the service step by step, in the engine, in the manager and here, before its
    // folder is deleted and the server goes out of scope.
    engine.setService<services::RemoteConfigService>(nullptr);
    cloud->remoteConfigManager.reset();
    remote.reset();
    fs::remove_all(dir);
}

}  // namespace
