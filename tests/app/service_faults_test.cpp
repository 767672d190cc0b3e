// Every outside service against a server that lets it down: refused, silent,
// a byte a second, cut short, 500, 404, 429, no JSON, more than the body cap.
// Each row checks that nothing waits past its time-outs, that the stored
// copies stay as they were, that no analytics event is lost, and that the
// player is shown what a failed request should show. The real game is run
// against the same server, so a quit that hangs would show here too. A second
// table does the same to the simulated ad network, by its settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ads/check_connection.h"
#include "app/game_run_support.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/prefs/settings.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/services/event_queue.h"
#include "platform/services/event_upload.h"
#include "platform/services/http_client.h"
#include "platform/services/local_server.h"
#include "platform/services/remote_config_service.h"
#include "platform/services/service_settings.h"
#include "progress/level_order_file.h"
#include "progress/localize_manager.h"
#include "progress/log_capture.h"

namespace {

namespace fs = std::filesystem;
using test_servers::Fault;
using testing_support::runGame;
using Clock = std::chrono::steady_clock;

// Short limits, so that the whole table runs in seconds.
constexpr double kConnectTimeout = 0.5;
constexpr double kTotalTimeout = 1.0;
constexpr double kFlushTimeout = 0.5;
constexpr int kBodyCap = 16 * 1024;
// What scheduling on a busy machine may add to a bound.
constexpr double kSlack = 1.5;

const nlohmann::json kSettings = {
    {"webConnectTimeoutSeconds", kConnectTimeout},
    {"webTotalTimeoutSeconds", kTotalTimeout},
    {"webMaxBodyBytes", kBodyCap},
    {"analyticsProjectKey", "phc_faults"},
    {"analyticsSendIntervalSeconds", 0.05},
    {"analyticsRetryMinSeconds", 0.05},
    {"analyticsRetryMaxSeconds", 0.2},
    {"analyticsFlushTimeoutSeconds", kFlushTimeout},
};

constexpr const char* kOrderCopy = R"({"version":6,"levelIndex":[9,3,2],"changeNumber":7})";
constexpr const char* kTexts = R"([{"Level": 4, "English version": "shipped title"}])";

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The run settings of a `--settings` file with these addresses.
services::ServiceSettings readSettings(const nlohmann::json& addresses) {
    engine::Settings settings;
    services::declareServiceSettings(settings);
    nlohmann::json all = kSettings;
    all.update(addresses);
    std::string error;
    EXPECT_TRUE(settings.apply(all, "faults.json", error)) << error;
    auto read = services::readServiceSettings(settings, error);
    EXPECT_TRUE(read) << error;
    return read ? *read : services::ServiceSettings{};
}

// The events of a queue file, in order.
std::vector<nlohmann::json> queuedEventDocs(const fs::path& file) {
    std::vector<std::string> problems;
    auto queue = services::EventQueue::open(file, {}, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    std::vector<nlohmann::json> events;
    for (const auto& entry : queue->entries()) events.push_back(nlohmann::json::parse(*entry.event));
    return events;
}

// The event names of a queue file, in order.
std::vector<std::string> queuedEvents(const fs::path& file) {
    std::vector<std::string> names;
    for (const auto& event : queuedEventDocs(file)) names.push_back(event.value("event", ""));
    return names;
}

// The names of the events in the batches `server` got, by uuid: a batch
// answered 200 was taken, whatever the answer's body said.
std::map<std::string, std::string> delivered(const test_servers::FaultServer& server) {
    std::map<std::string, std::string> out;
    for (const auto& body : server.bodies()) {
        auto doc = nlohmann::json::parse(body, nullptr, false);
        if (!doc.is_object() || !doc.contains("batch")) continue;
        for (const auto& e : doc["batch"]) out[e.value("uuid", "")] = e.value("event", "");
    }
    return out;
}

// What was queued, less what a server took.
std::vector<std::string> keptOrTaken(const std::vector<std::string>& queued,
                                     const std::map<std::string, std::string>& taken) {
    std::vector<std::string> out;
    for (const auto& [uuid, name] : taken) out.push_back(name);
    out.insert(out.end(), queued.begin(), queued.end());
    std::sort(out.begin(), out.end());
    return out;
}

// Ticks `game` until `done` holds or `seconds` of wall time pass.
template <class Done>
bool tickUntil(engine::Engine& game, Done done, double seconds) {
    auto start = Clock::now();
    while (!done()) {
        if (secondsSince(start) > seconds) return false;
        game.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Row {
    Fault fault;
    // The answer reaches the client whole with 200: a healthy network that
    // sent something useless.
    bool answered = false;
};

class ServiceFaults : public testing_support::GameRunTest, public testing::WithParamInterface<Row> {
protected:
    Fault fault() const { return GetParam().fault; }
    bool answered() const { return GetParam().answered; }
    // A request must end within the time-outs: connecting, then the whole.
    double requestBound() const { return kConnectTimeout + kTotalTimeout + kSlack; }

    test_logs::LogCapture logs;
};

// The level-order download: a failure hands on the local copy, once; only a
// text that reads as a level order may replace the copy.
TEST_P(ServiceFaults, LevelOrderDownload) {
    test_servers::FaultServer server(fault(), kOrderCopy);
    const auto settings = readSettings({{"levelOrderUrl", server.url("/LevelSort.txt")}});
    const fs::path data = dir / "order";
    writeFile(data / LevelOrderFile::kFileName, kOrderCopy);

    engine::MainThreadQueue queue;
    services::HttpClient client(queue, settings.web);
    LevelOrderFile file(client, settings.levelOrderUrl, data);
    int calls = 0;
    std::string got;
    const auto start = Clock::now();
    file.FetchDataFromGit([&](const std::string& text) {
        ++calls;
        got = text;
    });
    while (calls == 0 && secondsSince(start) < 10) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double took = secondsSince(start);
    queue.drain();
    EXPECT_EQ(calls, 1);
    EXPECT_LT(took, requestBound());
    if (answered()) {
        EXPECT_NE(got, kOrderCopy) << "an answer is passed on as it came";
    } else {
        EXPECT_EQ(got, kOrderCopy) << "a failed download falls back on the local copy";
    }
    EXPECT_EQ(readFile(data / LevelOrderFile::kFileName), kOrderCopy);
    EXPECT_FALSE(fs::exists(data / (std::string(LevelOrderFile::kFileName) + ".tmp")));
}

// The level-text download (an authoring aid): a failure leaves the shipped
// table in force and says why once.
TEST_P(ServiceFaults, LevelTexts) {
    test_servers::FaultServer server(fault(), kTexts);
    engine::Engine game;
    game.setService(std::make_shared<services::ServiceSettings>(
        readSettings({{"levelTextsUrl", server.url("/export?format=json")}})));
    game.setService<services::WebRequests>(std::make_shared<services::HttpClient>(
        game.mainThread(), game.service<services::ServiceSettings>()->web));
    auto* texts = game.createObject("Localize").addComponent<LocalizeManager>();
    ASSERT_TRUE(texts->LoadData(kTexts));
    logs.clear();

    const auto start = Clock::now();
    texts->CacheData();
    EXPECT_TRUE(tickUntil(game, [&] { return !logs.errors().empty(); }, 10));
    EXPECT_LT(secondsSince(start), requestBound());
    for (int i = 0; i < 5; ++i) game.tick();
    EXPECT_EQ(logs.errors().size(), 1u);
    ASSERT_EQ(texts->levelData.size(), 1u);
    EXPECT_EQ(texts->levelData[0].title, "shipped title");
}

// The connection-check panel: a failed probe hides the indicator and leaves
// the panel with its retry live; a page that answers closes it.
TEST_P(ServiceFaults, ConnectionCheck) {
    test_servers::FaultServer server(fault(), "<html>hi</html>");
    engine::Engine game;
    game.setService(std::make_shared<services::ServiceSettings>(
        readSettings({{"connectivityCheckUrl", server.url("/generate_204")}})));
    game.setService<services::WebRequests>(std::make_shared<services::HttpClient>(
        game.mainThread(), game.service<services::ServiceSettings>()->web));
    engine::GameObject& root = game.createObject("Check Connect");
    auto* panel = root.addComponent<CheckConnection>();
    auto* retry = game.createChild(root, "Retry").addComponent<engine::Button>();
    panel->button.reset(retry);
    engine::GameObject* loading = &game.createChild(root, "Checking");
    panel->load.reset(loading);
    engine::Ref<engine::GameObject> alive(&root);
    game.tick();

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first check" : "retry");
        const auto start = Clock::now();
        retry->click();
        EXPECT_TRUE(loading->activeSelf());
        EXPECT_TRUE(tickUntil(game, [&] { return !alive || !panel->checking; }, 10));
        EXPECT_LT(secondsSince(start), requestBound());
        game.tick();
        if (answered()) {
            EXPECT_FALSE(alive) << "the page answered: the panel goes";
            return;
        }
        ASSERT_TRUE(alive) << "no answer: the panel stays for another try";
        EXPECT_FALSE(loading->activeSelf());
        EXPECT_FALSE(panel->checking);
    }
}

// The remote configuration: a failed fetch keeps the stored values in force
// and the stored file as it was; 429 throttles.
TEST_P(ServiceFaults, RemoteConfiguration) {
    test_servers::FaultServer server(fault(), R"({"Vantrel_Config_2_0": "{}", "ad_capping_time": 5})");
    const auto settings = readSettings({{"remoteConfigUrl", server.url("/config.json")}});
    const fs::path data = dir / "config";
    const std::string stored =
        R"({"fetchTime": 1766000000, "values": {"ad_capping_time": "30", "Vantrel_Config_2_0": "{\"EnableLevelBonus\":true,\"StageOrder\":\"3, 2\"}"}})";
    writeFile(data / services::RemoteConfigService::kStoreFile, stored);

    engine::MainThreadQueue logQueue;
    {
        services::RemoteConfigService service(settings.remoteConfig(), data, &logQueue);
        const auto start = Clock::now();
        auto task = service.fetchAsync(0);
        while (!task->isDone() && secondsSince(start) < 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_LT(secondsSince(start), requestBound());
        EXPECT_TRUE(task->isFaulted());
        const auto info = service.info();
        EXPECT_EQ(info.lastFetchStatus, services::LastFetchStatus::Failure);
        EXPECT_EQ(info.lastFetchFailureReason, fault() == Fault::Status429 ? services::FetchFailureReason::Throttled
                                                                            : services::FetchFailureReason::Error);
        EXPECT_FALSE(service.activate()) << "nothing fetched, nothing to activate";
        EXPECT_EQ(service.getValue("ad_capping_time").toLong(), 30);
        EXPECT_EQ(service.getValue("Vantrel_Config_2_0").text(),
                  R"({"EnableLevelBonus":true,"StageOrder":"3, 2"})");
    }
    logQueue.drain();
    EXPECT_EQ(readFile(data / services::RemoteConfigService::kStoreFile), stored);
}

// The analytics upload: what was logged stays queued until a server takes
// it, and the flush at quit gives up within its bound.
TEST_P(ServiceFaults, AnalyticsUpload) {
    test_servers::FaultServer server(fault(), R"({"status":1})");
    const auto settings = readSettings({{"analyticsUrl", server.url("/batch/")}});
    const fs::path data = dir / "analytics";
    fs::create_directories(data);
    const std::vector<std::string> logged = {"level_engage", "level_engage_passed", "show_interstitial_ads"};
    {
        services::EventUploadOptions options;
        options.dataDir = data;
        options.settings = settings.analytics;
        options.web = settings.web;
        options.distinctId = "install-1";
        options.diagnostics = [](engine::LogLevel, const std::string&) {};
        auto upload = std::make_unique<services::EventUpload>(options);
        for (const auto& name : logged) upload->recordEvent("analytics", name, nlohmann::json::object());
        // Time for a few sends and retries against the fault.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto quit = Clock::now();
        upload->flush();
        upload.reset();
        EXPECT_LT(secondsSince(quit), kFlushTimeout + kSlack) << "the quit waited past the flush bound";
    }
    const auto queued = queuedEvents(data / services::EventUpload::kQueueFile);
    if (answered()) {
        // The server said 200: the batch is taken and leaves the queue.
        auto all = logged;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(keptOrTaken(queued, delivered(server)), all);
    } else {
        EXPECT_EQ(queued, logged);
    }
}

// The real game, with every address it asks at start-up pointing at the
// fault: it plays the stored stage order, keeps the stored configuration,
// keeps every event it logged queued, and quits within its bounds.
TEST_P(ServiceFaults, TheGame) {
    const auto shipped = testing_support::shippedLevels();
    ASSERT_GE(shipped.size(), 2u);
    const std::string order = shipped[1].substr(5) + ", " + shipped[0].substr(5);
    const std::string config = R"({"EnableLevelBonus":false,"StageOrder":")" + order + "\"}";
    const std::string stored = nlohmann::json({{"fetchTime", 1766000000},
                                               {"values", {{"Vantrel_Config_2_0", config}, {"ad_capping_time", "30"}}}})
                                   .dump();
    auto seed = [&](const std::string& folder) {
        auto prefs = engine::Preferences::open(dir / folder);
        prefs->setString("Vantrel_Config_2_0", config);
        prefs->setInt("ad_capping_time", 30);
        ASSERT_TRUE(prefs->save());
        writeFile(dir / folder / services::RemoteConfigService::kStoreFile, stored);
    };
    // Ten seconds of play, the same in every run, ended as a quit.
    const std::string common = "--headless --max-seconds 10 ";

    // The same run with no server at all: what it queues is what every run must keep.
    seed("offline");
    auto offline = runGame(common + dataArg("offline"));
    ASSERT_EQ(offline.status, 0) << offline.output;
    const auto expected = queuedEvents(dir / "offline" / services::EventUpload::kQueueFile);
    ASSERT_FALSE(expected.empty());

    test_servers::FaultServer server(fault(), R"({"status":1})");
    nlohmann::json settings = kSettings;
    settings["remoteConfigUrl"] = server.url("/config.json");
    settings["analyticsUrl"] = server.url("/batch/");
    write("faults.json", settings.dump());
    seed("data");
    const auto start = Clock::now();
    auto run = runGame(common + "--settings '" + path("faults.json") + "' --trace '" + path("run.jsonl") + "' " +
                       dataArg("data"));
    const double took = secondsSince(start);
    ASSERT_EQ(run.status, 0) << run.output;
    // A fetch or send held to the end is cut at quit: the run may take its
    // time-outs and the flush bound more than one without a server, never more.
    auto base = Clock::now();
    runGame(common + dataArg("offline"));
    const double offlineTook = secondsSince(base);
    EXPECT_LT(took, offlineTook + kConnectTimeout + kTotalTimeout + kFlushTimeout + kSlack);

    EXPECT_EQ(readFile(dir / "data" / services::RemoteConfigService::kStoreFile), stored);
    auto prefs = engine::Preferences::open(dir / "data", engine::PrefsAccess::ReadOnly);
    EXPECT_EQ(prefs->getString("Vantrel_Config_2_0"), config);
    EXPECT_EQ(prefs->getInt("ad_capping_time"), 30);

    const auto trace = readTrace("run.jsonl");
    const auto started = testing_support::eventsWith(trace, {{"kind", "level"}, {"action", "started"}});
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started[0]["key"], shipped[1]) << "the stored stage order is in force";
    // When the fetch ended before the quit, it ended as a failure.
    const char* outcome = fault() == Fault::Status429 ? "Fetch throttled until " : "Fetch failed for unknown reason";
    for (const auto& e : testing_support::eventsWith(trace, {{"kind", "log"}})) {
        const std::string text = e["text"];
        EXPECT_NE(text.rfind("Remote data loaded and ready", 0), 0u) << text;
        if (text.rfind("Fetch throttled until ", 0) == 0 || text == "Fetch failed for unknown reason") {
            EXPECT_EQ(text.rfind(outcome, 0), 0u) << text;
        }
    }

    // Every event the offline run queued is still queued, in the same order,
    // unless a server answered 200 for it.
    const auto queued = queuedEvents(dir / "data" / services::EventUpload::kQueueFile);
    if (answered()) {
        auto all = expected;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(keptOrTaken(queued, delivered(server)), all);
    } else {
        EXPECT_EQ(queued, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ServiceFaults,
                         testing::Values(Row{Fault::Refuse}, Row{Fault::Silent}, Row{Fault::Trickle},
                                         Row{Fault::Truncate}, Row{Fault::Status500}, Row{Fault::Status404},
                                         Row{Fault::Status429}, Row{Fault::InvalidJson, true},
                                         Row{Fault::Oversize}),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(test_servers::faultName(info.param.fault));
                         });

// --- The simulated ad network ----------------------------------------------
//
// The ad network lives in the process, so its faults are its own settings
// rather than a server. The real game plays two levels with the network on:
// the hint and the skip of the second level each ask for a rewarded video,
// and each Next asks for an interstitial. Whatever the network does, the run
// must go on to the quit without waiting on an ad, grant nothing, store no
// progress the player did not make, and keep every analytics event it logged.

struct AdRow {
    const char* name;
    const char* settings;  // members of the run's settings
    // The rewarded videos find nothing to show: the player is told so.
    bool notice;
    // How each of the two videos went on screen ("shown", "failed"), when
    // there was one to show.
    const char* show = nullptr;
    // The provider's log line of the fault, written as an error.
    const char* error = nullptr;
};

class AdNetworkFaults : public testing_support::GameRunTest, public testing::WithParamInterface<AdRow> {};

TEST_P(AdNetworkFaults, TheGame) {
    using json = nlohmann::json;
    using testing_support::eventsWith;
    const auto shipped = testing_support::shippedLevels();
    ASSERT_GE(shipped.size(), 3u);

    // Plays level `i` of the stage order by its solution, then Next.
    json steps = json::array({{{"waitFor", {{"kind", "level"}, {"action", "started"}, {"timeout", 20}}}},
                              {{"wait", 2}}});
    auto solve = [&](std::size_t i) {
        const json solution = testing_support::levelScript(shipped[i]);
        ASSERT_TRUE(solution.is_array() && !solution.empty()) << shipped[i];
        for (std::size_t k = 1; k < solution.size(); ++k) steps.push_back(solution[k]);
        for (const json& step : json::parse(R"([
          {"waitFor": {"kind": "popup", "name": "WinPopup", "action": "show", "timeout": 10}},
          {"wait": 1.2},
          {"click": "Next Button"},
          {"waitFor": {"kind": "level", "action": "started", "timeout": 15}},
          {"wait": 5}])"))
            steps.push_back(step);
    };
    solve(0);
    // An ad that plays lasts 3 s and closes by itself (an interstitial after
    // the Next above, a video here).
    for (const json& step : json::parse(R"([
      {"click": "Hint Button"}, {"wait": 5},
      {"click": "Skip Button"}, {"wait": 5}])"))
        steps.push_back(step);
    solve(1);
    steps.push_back({{"quit", true}});
    write("play.json", steps.dump());

    json settings = json::parse(std::string("{") + GetParam().settings + "}");
    settings.update({{"minLoadingTime", 0}, {"enableAds", true}, {"adNetwork", true}, {"adDurationSeconds", 3}});
    write("settings.json", settings.dump());
    // Consent answered, the tutorial done, no capping between interstitials.
    write("data/prefs.json", R"({"format": 1, "values": {"ACCEPT_CONSENT": {"int": 1},
                                 "IsDoneTutorial": {"int": 1}, "ad_capping_time": {"int": 0}}})");

    const auto start = Clock::now();
    auto run = runGame("--headless --max-seconds 120 --script '" + path("play.json") + "' --trace '" +
                       path("run.jsonl") + "' --settings '" + path("settings.json") + "' " + dataArg("data"));
    const double took = secondsSince(start);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto trace = readTrace("run.jsonl");
    ASSERT_FALSE(trace.empty());

    // The script reached its quit, and the quit did not wait on the network.
    ASSERT_EQ(eventsWith(trace, {{"kind", "script"}, {"action", "quit"}}).size(), 1u) << run.output;
    const double quitAt = eventsWith(trace, {{"kind", "script"}, {"action", "quit"}})[0]["t"];
    EXPECT_LT(took - quitAt, kSlack + 0.5) << "from the quit to the end of the process";

    // Nothing granted: no reward, no hint, no skip. Each level starts once, in
    // the order of play, and the second ends by being solved.
    const json rewarded = {{"kind", "ad"}, {"action", "reward"}, {"outcome", "earned"}};
    EXPECT_TRUE(eventsWith(trace, rewarded).empty());
    EXPECT_TRUE(eventsWith(trace, {{"kind", "popup"}, {"name", "HintPopup"}, {"action", "show"}}).empty());
    std::vector<std::string> started;
    for (const auto& e : eventsWith(trace, {{"kind", "level"}, {"action", "started"}})) started.push_back(e["key"]);
    EXPECT_EQ(started, (std::vector<std::string>{shipped[0], shipped[1], shipped[2]}));
    EXPECT_TRUE(testing_support::inOrder(
        trace, {{{"kind", "ad"}, {"action", "rewarded"}, {"placement", "Click Show Hint"}},
                {{"kind", "ad"}, {"action", "rewarded"}, {"placement", "Skip_Level"}},
                {{"kind", "level"}, {"action", "completed"}, {"key", shipped[1]}},
                {{"kind", "ad"}, {"action", "interstitial"}, {"placement", "Show_Success"}},
                {{"kind", "level"}, {"action", "started"}, {"key", shipped[2]}}}));

    // What the player is shown.
    const json notice = {{"kind", "log"}, {"text", "AdsNotAvailable: no ad to show, the notice is up"}};
    EXPECT_EQ(eventsWith(trace, notice).size(), GetParam().notice ? 2u : 0u);
    const json videoShown = {{"kind", "ad"}, {"action", "show"}, {"format", "rewarded"}};
    const auto shows = eventsWith(trace, videoShown);
    ASSERT_EQ(shows.size(), GetParam().show ? 2u : 0u);
    for (const auto& e : shows) EXPECT_EQ(e["outcome"], GetParam().show);
    // The banner asked for at the first scene, before the network has
    // started, is said to be missing; that is the only other error.
    for (const auto& e : eventsWith(trace, {{"kind", "log"}, {"level", "error"}})) {
        const std::string text = e["text"];
        if (text == "No Banners Available") continue;
        ASSERT_NE(GetParam().error, nullptr) << text;
        EXPECT_EQ(text.rfind(GetParam().error, 0), 0u) << text;
    }

    // The stored progress is what the two solved levels made of it.
    auto prefs = engine::Preferences::open(dir / "data", engine::PrefsAccess::ReadOnly);
    EXPECT_EQ(prefs->getInt("CurrentLevel"), 2);
    EXPECT_EQ(prefs->getInt("BrainKey"), 0);

    // Every event the run logged is in the queue (no address: nothing was
    // sent): analytics and attribution events, and user properties ("$set").
    std::map<std::string, int> traced;
    for (const auto& e : trace) {
        const std::string kind = e["kind"];
        if (kind == "analytics" || kind == "attribution") ++traced[kind + " " + e["event"].get<std::string>()];
        if (kind == "analytics_user_property") ++traced["analytics $set"];
    }
    std::map<std::string, int> queued;
    for (const auto& event : queuedEventDocs(dir / "data" / services::EventUpload::kQueueFile))
        ++queued[event["properties"].value("event_source", "?") + " " + event.value("event", "")];
    EXPECT_GT(traced["analytics show_rewarded_ads"], 0);
    EXPECT_EQ(queued, traced);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdNetworkFaults,
    testing::Values(AdRow{"NoFill", R"("adFillRate": 0)", true},
                    AdRow{"LoadFailures", R"("adLoadFailures": 1000)", true},
                    AdRow{"SlowLoads", R"("adLoadLatencySeconds": 600)", true},
                    AdRow{"ShowFailures", R"("adShowFailures": 1000)", false, "failed",
                          "CustomMediationAds: rewarded video failed to show"},
                    AdRow{"ClosedWithoutReward", R"("adClosedWithoutReward": true)", false, "shown"}),
    [](const testing::TestParamInfo<AdRow>& info) { return std::string(info.param.name); });

}  // namespace
