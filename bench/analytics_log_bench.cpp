// Cost on the main thread of logging one analytics event the way the game
// does: the level event (EventLevel through the call point), and an ad
// impression through AnalyticsManager (a counter in the preferences, one
// analytics and one attribution event). Both go through the real service and
// the real queue in a data folder, append included; the sender runs on its
// own thread, offline (nothing sent, the queue full and dropping its oldest,
// the steady state of a long time offline) or against a local server that
// takes every batch.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "analytics/analytics_events.h"
#include "analytics/analytics_manager.h"
#include "analytics/cloud_services_manager.h"
#include "levelflow/event_level.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/services/analytics_service.h"
#include "platform/services/attribution_service.h"
#include "platform/services/event_upload.h"
#include "tests/platform/services/local_server.h"

namespace {

namespace fs = std::filesystem;

struct Game {
    explicit Game(const std::string& url, std::size_t maxEvents = 5000) {
        engine::setConsoleLogging(false);
        dir = fs::temp_directory_path() / ("analytics_log_bench_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::installPreferences(prefs);
        services::EventUploadOptions o;
        o.dataDir = dir;
        o.distinctId = "8d3f6c1e-1111-4222-8333-944445555666";
        o.settings.url = url;
        o.settings.projectKey = "phc_bench";
        o.settings.sendIntervalSeconds = 0.05;
        o.settings.queue.maxEvents = maxEvents;
        o.settings.queue.maxBytes = 1000000000;
        o.diagnostics = [](engine::LogLevel, const std::string&) {};
        upload = std::make_shared<services::EventUpload>(o);
        services::AnalyticsServiceOptions a;
        a.upload = upload;
        analytics::install(*eng, std::make_shared<services::AnalyticsService>(a),
                           std::make_shared<services::AttributionService>(upload));
        CloudServicesManager::Instance()->Initialize();
    }
    ~Game() {
        eng->quit();
        // The sender goes with the engine's services; only then is the folder free.
        eng.reset();
        upload.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::shared_ptr<engine::Preferences> prefs = std::make_shared<engine::Preferences>();
    std::shared_ptr<services::EventUpload> upload;
    std::unique_ptr<engine::Engine> eng = std::make_unique<engine::Engine>();
};

void report(benchmark::State& state, Game& game, int eventsPerCall) {
    state.SetItemsProcessed(state.iterations() * eventsPerCall);
    state.counters["queued"] = static_cast<double>(game.upload->queue().size());
    state.counters["file_kB"] = static_cast<double>(game.upload->queue().fileBytes()) / 1024;
}

void BM_LevelEventOffline(benchmark::State& state) {
    Game game("");
    for (auto _ : state) EventLevel::SentEventStart("Level 12");
    report(state, game, 1);
}
BENCHMARK(BM_LevelEventOffline)->Unit(benchmark::kMicrosecond);

// The same while the queue still has room: no drop to write.
void BM_LevelEventOfflineWithRoom(benchmark::State& state) {
    Game game("", 1000000);
    for (auto _ : state) EventLevel::SentEventStart("Level 12");
    report(state, game, 1);
}
BENCHMARK(BM_LevelEventOfflineWithRoom)->Unit(benchmark::kMicrosecond)->Iterations(200000);

void BM_LevelEventWhileSending(benchmark::State& state) {
    test_servers::HttpServer server;
    server.server.Post("/batch/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"status\":1}", "application/json");
    });
    server.start();
    Game game(server.url("/batch/"));
    for (auto _ : state) EventLevel::SentEventStart("Level 12");
    report(state, game, 1);
    state.counters["batches_taken"] = static_cast<double>(game.upload->sender().stats().batchesAccepted);
}
BENCHMARK(BM_LevelEventWhileSending)->Unit(benchmark::kMicrosecond);

void BM_InterstitialImpressionOffline(benchmark::State& state) {
    Game game("");
    for (auto _ : state) AnalyticsManager::LogEventImpdauInterPassed();
    report(state, game, 2);
}
BENCHMARK(BM_InterstitialImpressionOffline)->Unit(benchmark::kMicrosecond);

// Start-up: reading back a full queue (5000 events) that a run left behind.
void BM_OpenFullQueue(benchmark::State& state) {
    fs::path file;
    {
        Game game("");
        for (int i = 0; i < 5000; ++i) EventLevel::SentEventStart("Level 12");
        file = game.dir / services::EventUpload::kQueueFile;
        fs::copy_file(file, fs::temp_directory_path() / "analytics_log_bench_queue.jsonl",
                      fs::copy_options::overwrite_existing);
    }
    file = fs::temp_directory_path() / "analytics_log_bench_queue.jsonl";
    std::vector<std::string> problems;
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(file, file.string() + ".open", fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        auto queue = services::EventQueue::open(file.string() + ".open", {}, problems);
        benchmark::DoNotOptimize(queue->size());
    }
    state.counters["file_kB"] = static_cast<double>(fs::file_size(file)) / 1024;
    fs::remove(file);
    fs::remove(file.string() + ".open");
}
BENCHMARK(BM_OpenFullQueue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
