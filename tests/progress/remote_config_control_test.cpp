/*
 * Runs RemoteConfigControl against a real configuration service and a local server whose paths
 * each give one kind of answer. A test calls launch, which builds a new engine and component, then
 * InitializeCloudServices, then ticks until OnFetchDone has run. Preferences and the data folder
 * outlive a launch, so a second launch stands for a restart. Together the cases fix which values
 * are in force: the stored copy from the moment the component wakes, fetched values once a fetch
 * succeeds, and the defaults where nothing usable is stored.
 */
#include "progress/remote_config_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "log_capture.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/services/local_server.h"

using testing::ElementsAre;

namespace {

constexpr const char* kFetchedConfig = R"({"EnableLevelBonus":true,"StageOrder":"5, 6, 7"})";

class RemoteConfigControlTest : public testing::Test {
  protected:
    // Each test gets empty preferences and a folder named after the process and the test, so tests
    // running side by side do not share files. The folder is removed first in case an earlier run
    // with the same name left one.
    void SetUp() override {
        prefs = std::make_shared<engine::Preferences>();
        engine::installPreferences(prefs);
        dataDir = std::filesystem::temp_directory_path() /
                  ("rcc_test_" + std::to_string(::getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        // Builds a handler for a fixed answer. The text is captured by value because the handler
        // runs long after this call has returned.
        auto reply = [this](std::string text, int code = 200) {
            return [this, text, code](const httplib::Request&, httplib::Response& res) {
                ++hits;
                res.status = code;
                res.set_content(text, "application/json");
            };
        };
        // The configuration is a JSON text stored as a string inside the JSON answer, so it is
        // parsed a second time, apart from the answer itself.
        nlohmann::json good = {{"Vantrel_Config_2_0", kFetchedConfig}, {"ad_capping_time", 30}};
        server.server.Get("/good", reply(good.dump()));
        // The body is a good one, so the status 500 alone must make the fetch fail.
        server.server.Get("/fail", reply(good.dump(), 500));
        server.server.Get("/not-json", reply("{\"Vantrel_Config_2_0\":"));
        // Valid JSON behind 5000 blanks: above the usual limit of 4096 bytes, so the size is the
        // one thing wrong with it.
        server.server.Get("/big", reply(std::string(5000, ' ') + good.dump()));
        // The answer as a whole is valid JSON and the fetch succeeds; the two values in it are
        // what cannot be used.
        server.server.Get("/bad-config",
                          reply(R"({"Vantrel_Config_2_0":"{oops","ad_capping_time":"x"})"));
        // Here the value is a real nested array and not a string, so reading the answer itself
        // meets the depth.
        server.server.Get("/deep", reply(R"({"Vantrel_Config_2_0":)" + std::string(100000, '[') +
                                         std::string(100000, ']') + "}"));
        server.server.Get("/empty-config",
                          reply(R"({"Vantrel_Config_2_0":"","ad_capping_time":9})"));
        server.start();
    }
    void TearDown() override {
        // The engine owns the component, so the pointer is dropped before the engine goes.
        // Preferences are replaced so that the next test does not inherit this one's, and the
        // folder is deleted after the engine that used it.
        control = nullptr;
        game.reset();
        engine::installPreferences(std::make_shared<engine::Preferences>());
        std::filesystem::remove_all(dataDir);
    }

    // A fresh engine with a remote configuration service on `url`; the data
    // folder and the stored preferences carry over, as across a restart.
    void launch(const std::string& url, double minimumFetchInterval = 0,
                std::size_t maxBodyBytes = 4096) {
        // The old engine is destroyed before the new one is built, so two components never compete
        // for the static instance.
        control = nullptr;
        game.reset();
        game = std::make_unique<engine::Engine>();
        services::RemoteConfigSettings s;
        s.url = url;
        s.fetch.minimumFetchIntervalSeconds = minimumFetchInterval;
        // Short limits, so that a server that accepts but stays silent fails the fetch long before
        // tickUntilDone gives up at 10 seconds.
        s.web.connectTimeoutSeconds = 1;
        s.web.totalTimeoutSeconds = 0.3;
        s.web.maxBodyBytes = maxBodyBytes;
        game->setService(
            std::make_shared<services::RemoteConfigService>(s, dataDir, &game->mainThread()));
        // The component wakes in here and reads the stored copy, so a test must fill the
        // preferences before it calls launch.
        control = game->createObject("RemoteConfig").addComponent<RemoteConfigControl>();
        // The count starts again with each launch, and the thread is noted to show that the
        // completion runs on the one that ticks.
        done = 0;
        control->OnFetchDone = [this] {
            ++done;
            doneOnThisThread = std::this_thread::get_id() == testThread;
        };
    }

    // The count is the total since launch, so a second fetch waits for 2. Comparing for equality
    // also catches a completion that ran too often.
    bool tickUntilDone(int count = 1) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (done < count && std::chrono::steady_clock::now() < until) {
            game->tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done == count;
    }

    // Values that differ from the defaults and from the server's "5, 6, 7" and 30, so a check can
    // tell which source won.
    void storeCopy() {
        prefs->setString("Vantrel_Config_2_0", R"({"EnableLevelBonus":true,"StageOrder":"8, 9"})");
        prefs->setInt("ad_capping_time", 12);
    }

    std::shared_ptr<engine::Preferences> prefs;
    std::filesystem::path dataDir;
    // Atomic because the handlers count on the server's threads. It is declared before the server
    // and so outlives it.
    std::atomic<int> hits{0};
    test_servers::HttpServer server;
    std::unique_ptr<engine::Engine> game;
    RemoteConfigControl* control = nullptr;
    int done = 0;
    bool doneOnThisThread = false;
    std::thread::id testThread = std::this_thread::get_id();
    test_logs::LogCapture logs;
};

TEST_F(RemoteConfigControlTest, FirstLaunchWithoutNetworkKeepsTheDefaults) {
    launch("");
    EXPECT_EQ(RemoteConfigControl::instance.get(), control);
    control->InitializeCloudServices();
    EXPECT_EQ(done, 0);  // the completion waits for the main thread
    ASSERT_TRUE(tickUntilDone());
    EXPECT_TRUE(doneOnThisThread);
    // ElementsAre fixes the whole log: a line added, dropped or moved fails the test.
    EXPECT_THAT(logs.lines(),
                ElementsAre("", "RemoteConfig configured and ready!", "Fetching data...",
                            "Fetch encountered an error.", "Fetch failed for unknown reason"));
    EXPECT_TRUE(control->initialized);
    // fetched means that the attempt has ended, not that it succeeded.
    EXPECT_TRUE(control->fetched);
    EXPECT_EQ(control->configVersion.StageOrder, kDefaultStageOrder);
    EXPECT_FALSE(control->configVersion.EnableLevelBonus);
    EXPECT_EQ(control->interstitialCappingTime, 0);
    // The defaults are used but not written, so the preferences still show that nothing was
    // fetched.
    EXPECT_FALSE(prefs->hasKey("Vantrel_Config_2_0"));
}

TEST_F(RemoteConfigControlTest, AFetchedConfigurationIsStoredAndAppliesOfflineAfterARestart) {
    launch(server.url("/good"));
    control->InitializeCloudServices();
    ASSERT_TRUE(tickUntilDone());
    EXPECT_TRUE(logs.has("Fetch completed successfully!"));
    EXPECT_TRUE(logs.hasPrefix("Remote data loaded and ready (last fetch time "));
    EXPECT_TRUE(logs.has(kFetchedConfig));
    EXPECT_TRUE(control->configVersion.EnableLevelBonus);
    EXPECT_EQ(control->configVersion.StageOrder, "5, 6, 7");
    EXPECT_EQ(control->interstitialCappingTime, 30);
    EXPECT_EQ(prefs->getString("Vantrel_Config_2_0"), kFetchedConfig);
    EXPECT_EQ(prefs->getInt("ad_capping_time"), 30);

    // The same preferences and folder with no address to fetch from: the values checked below can
    // come from nowhere but what the first launch left.
    launch("");
    control->InitializeCloudServices();
    ASSERT_TRUE(tickUntilDone());
    EXPECT_TRUE(control->configVersion.EnableLevelBonus);
    EXPECT_EQ(control->configVersion.StageOrder, "5, 6, 7");
    EXPECT_EQ(control->interstitialCappingTime, 30);
}

TEST_F(RemoteConfigControlTest, AFailedFetchLeavesTheStoredCopyInForce) {
    test_servers::SilentServer silent;
    // Announces 200 bytes and sends 12, so the body ends early.
    test_servers::RawServer truncated(
        "HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n{\"ad_capping");
    const std::string urls[] = {
        "",
        test_servers::refusedUrl("/"),
        silent.url("/"),
        server.url("/fail"),
        truncated.url("/"),
        server.url("/not-json"),
        server.url("/big"),
    };
    for (const auto& url : urls) {
        // Stored again for each address and before launch, so every round starts from the same
        // copy; the log is cleared so that an earlier round's lines do not count.
        storeCopy();
        logs.clear();
        launch(url);
        control->InitializeCloudServices();
        ASSERT_TRUE(tickUntilDone()) << url;
        EXPECT_TRUE(logs.has("Fetch encountered an error.")) << url;
        EXPECT_TRUE(logs.has("Fetch failed for unknown reason")) << url;
        EXPECT_TRUE(control->fetched) << url;
        EXPECT_EQ(control->configVersion.StageOrder, "8, 9") << url;
        EXPECT_TRUE(control->configVersion.EnableLevelBonus) << url;
        EXPECT_EQ(control->interstitialCappingTime, 12) << url;
        EXPECT_EQ(prefs->getInt("ad_capping_time"), 12) << url;
    }
}

// An answer nested deep enough to overflow the stack if it were printed is
// refused with an error; the game goes on with what it had, and neither
// stored copy changes, so the next launch starts as this one did.
TEST_F(RemoteConfigControlTest, AnAnswerNestedTooDeepIsRefusedAndTheStoredCopiesStay) {
    // A good fetch first, so that both stored copies have something to lose.
    launch(server.url("/good"));
    control->InitializeCloudServices();
    ASSERT_TRUE(tickUntilDone());
    const auto storeFile = dataDir / services::RemoteConfigService::kStoreFile;
    auto read = [&] {
        std::ifstream in(storeFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string stored = read();
    // A file that cannot be opened reads as an empty text. Without this check, two empty reads
    // would compare equal at the end and prove nothing.
    ASSERT_NE(stored.find("5, 6, 7"), std::string::npos);

    logs.clear();
    // The body is a little over 200,000 bytes. With the usual 4096 it would be refused for its
    // size before its depth mattered, so the limit is raised to 262,144.
    launch(server.url("/deep"), 0, 256 * 1024);
    control->InitializeCloudServices();
    ASSERT_TRUE(tickUntilDone());
    // Extra ticks let any late work run before the stored copies are compared.
    for (int i = 0; i < 3; ++i) game->tick();
    EXPECT_TRUE(logs.has("Fetch encountered an error."));
    EXPECT_TRUE(logs.has("Fetch failed for unknown reason"));
    bool reported = false;
    for (const auto& line : logs.lines())
        reported = reported || line.find("nested more than 1000 deep") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(control->fetched);
    EXPECT_EQ(control->configVersion.StageOrder, "5, 6, 7");
    EXPECT_EQ(prefs->getString("Vantrel_Config_2_0"), kFetchedConfig);
    EXPECT_EQ(read(), stored);
}

TEST_F(RemoteConfigControlTest, AThrottledFetchIsReported) {
    launch(server.url("/good"), 60);
    control->InitializeCloudServices();
    ASSERT_TRUE(tickUntilDone());
    logs.clear();
    // A second fetch on the same component, well within the 60 second interval. It still runs the
    // completion, which makes the total 2, but the server sees no second request.
    control->FetchDataAsync();
    ASSERT_TRUE(tickUntilDone(2));
    EXPECT_TRUE(logs.has("Fetch encountered an error."));
    EXPECT_TRUE(logs.hasPrefix("Fetch throttled until "));
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(control->interstitialCappingTime, 30);
}

TEST_F(RemoteConfigControlTest, ABrokenRemoteConfigurationDoesNotReplaceAGoodOne) {
    storeCopy();
    launch(server.url("/bad-config"));
    control->InitializeCloudServices();
    ASSERT_TRUE(tickUntilDone());
    // Each value is refused by itself, and for each the stored one stays in force.
    EXPECT_EQ(logs.errors().size(), 2u);  // the configuration text and the capping time
    EXPECT_EQ(control->configVersion.StageOrder, "8, 9");
    EXPECT_EQ(control->interstitialCappingTime, 12);
    EXPECT_EQ(prefs->getString("Vantrel_Config_2_0"),
              R"({"EnableLevelBonus":true,"StageOrder":"8, 9"})");
}

// An empty configuration is an answer, unlike a broken one: it puts the defaults in place of the
// stored "8, 9", and the capping time 9 from the same answer applies too.
TEST_F(RemoteConfigControlTest, AnEmptyRemoteConfigurationMeansTheDefaults) {
    storeCopy();
    launch(server.url("/empty-config"));
    control->InitializeCloudServices();
    ASSERT_TRUE(tickUntilDone());
    EXPECT_EQ(control->configVersion.StageOrder, kDefaultStageOrder);
    EXPECT_FALSE(control->configVersion.EnableLevelBonus);
    EXPECT_EQ(control->interstitialCappingTime, 9);
}

TEST_F(RemoteConfigControlTest, TheStoredCopyIsInForceFromWhenTheComponentWakes) {
    // The level manager builds the play order from it before the game
    // manager's start-up initialises the cloud services.
    storeCopy();
    launch("");
    // Checked before InitializeCloudServices and before a tick, so waking alone must have read the
    // copy.
    EXPECT_EQ(control->configVersion.StageOrder, "8, 9");
    EXPECT_TRUE(control->configVersion.EnableLevelBonus);
    EXPECT_EQ(control->interstitialCappingTime, 12);
    control->InitializeCloudServices();
    ASSERT_TRUE(tickUntilDone());
    EXPECT_EQ(control->configVersion.StageOrder, "8, 9");
    // Read and logged once.
    const std::vector<std::string> lines = logs.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         R"({"EnableLevelBonus":true,"StageOrder":"8, 9"})"),
              1);
}

TEST_F(RemoteConfigControlTest, AStoredCopyThatCannotBeReadGivesTheDefaults) {
    // Valid JSON, but the order is a number where a text is needed. The error has to name the
    // field.
    prefs->setString("Vantrel_Config_2_0", "{\"StageOrder\":5}");
    launch("");
    EXPECT_EQ(control->configVersion.StageOrder, kDefaultStageOrder);
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_NE(logs.errors()[0].find("\"StageOrder\""), std::string::npos);
}

TEST_F(RemoteConfigControlTest, ACompletionAfterTheComponentIsGoneDoesNothing) {
    launch("");
    control->InitializeCloudServices();
    // Destroyed between the start of the fetch and the first tick, while the completion is still
    // waiting. The ticks below would run it, and it must not reach the component that is gone.
    game->destroyImmediate(control->gameObject());
    control = nullptr;
    EXPECT_FALSE(RemoteConfigControl::instance);
    for (int i = 0; i < 3; ++i) game->tick();
    EXPECT_EQ(done, 0);
}

}  // namespace
