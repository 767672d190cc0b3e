#include "app/game_app.h"

#include "app/registration.h"
#include "platform/engine/ui/ui_event_system.h"
#include "audio/sound_asset.h"
#include "progress/level_bonus_database.h"
#include "core/scene_flow_settings.h"
#include "core/scene_trace.h"
#include "levelflow/single_level_play.h"
#include "ui/cheat_popup.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_settings.h"
#include "ads/plugin_manager.h"
#include "ui/dialog_links.h"
#include "analytics/analytics_events.h"
#include "core/application_start.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics_service.h"
#include "platform/services/attribution_service.h"
#include "platform/services/calendar.h"
#include "platform/services/event_upload.h"
#include "platform/services/install_id.h"
#include "platform/services/network_reachability.h"
#include "core/timer.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/pointer_dispatch.h"
#include "platform/engine/script/script_runner.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/prefs/prefs_autoflush.h"
#include "platform/engine/prefs/settings.h"
#include "platform/engine/draw_list/render_system.h"
#include "platform/engine/core/trace.h"
#include "platform/engine/render/rich_text.h"
#include "platform/media/sdl_media_source.h"
#include "platform/sdl/sdl_application.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_offscreen.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/engine/audio/audio_device.h"
#include "platform/services/http_client.h"
#include "platform/services/remote_config_service.h"
#include "platform/services/service_settings.h"

namespace app {
namespace {

constexpr const char* kGameFolder = "brainteaser";

nlohmann::json prefValueJson(const engine::PrefValue& v) {
    return std::visit([](auto&& x) { return nlohmann::json(x); }, v);
}

nlohmann::json prefsAsJson(const engine::Preferences& prefs) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, value] : prefs.values()) out[key] = prefValueJson(value);
    return out;
}

// Every log line of the run reaches the trace, in order, from the run's first
// line on: what is logged before the trace exists (the report of an
// unreadable preferences file, say) waits for it.
class TraceLog {
public:
    TraceLog() : state_(std::make_shared<State>()) {
        sink_ = engine::addLogSink([state = state_](engine::LogLevel level, const std::string& text) {
            std::lock_guard lock(state->mutex);
            if (state->trace)
                write(*state->trace, level, text);
            else
                state->waiting.emplace_back(level, text);
        });
    }
    ~TraceLog() {
        engine::removeLogSink(sink_);
        std::lock_guard lock(state_->mutex);
        state_->trace.reset();
        state_->waiting.clear();
    }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // Writes the lines that waited, then every line as it comes.
    void attach(std::shared_ptr<engine::Trace> trace) {
        std::lock_guard lock(state_->mutex);
        for (auto& [level, text] : state_->waiting) write(*trace, level, text);
        state_->waiting.clear();
        state_->trace = std::move(trace);
    }

private:
    struct State {
        // Recursive: whoever is told of a trace event may log.
        std::recursive_mutex mutex;
        std::shared_ptr<engine::Trace> trace;
        std::vector<std::pair<engine::LogLevel, std::string>> waiting;
    };
    static void write(engine::Trace& trace, engine::LogLevel level, const std::string& text) {
        trace.write("log", {{"level", engine::logLevelName(level)}, {"text", text}});
    }

    std::shared_ptr<State> state_;
    engine::LogSinkId sink_;
};

// Mirrors the preference changes into the trace for the whole run.
class TraceWiring {
public:
    TraceWiring(engine::Trace& trace, engine::Preferences& prefs) : prefs_(prefs) {
        prefsSub_ = prefs.changed.subscribe([&trace](const engine::PrefsChange& c) {
            nlohmann::json fields = {{"action", c.action}};
            if (c.action != "flush") {
                fields["key"] = c.key;
                if (c.value) fields["value"] = prefValueJson(*c.value);
            }
            trace.write("prefs", fields);
        });
    }
    ~TraceWiring() { prefs_.changed.unsubscribe(prefsSub_); }

private:
    engine::Preferences& prefs_;
    engine::SubscriptionId prefsSub_;
};

// Set by SIGINT and SIGTERM in headless runs; the frame loop then ends as a
// clean quit (windowed runs get the same from SDL as a quit event).
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int) {
    stopSignal = 1;
}

// Holds SIGINT and SIGTERM for the frame loop while it lives.
class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        oldInt_ = std::signal(SIGINT, onStopSignal);
        oldTerm_ = std::signal(SIGTERM, onStopSignal);
    }
    ~StopSignals() {
        std::signal(SIGINT, oldInt_);
        std::signal(SIGTERM, oldTerm_);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*oldInt_)(int) = SIG_DFL;
    void (*oldTerm_)(int) = SIG_DFL;
};

// The stored preferences of a one-level run: what the data folder holds, read
// without changing anything there, in a store that is never written back.
std::shared_ptr<engine::Preferences> readOnlyCopy(const std::filesystem::path& dataDir) {
    auto stored = engine::Preferences::open(dataDir, engine::PrefsAccess::ReadOnly);
    auto copy = std::make_shared<engine::Preferences>();
    for (const auto& entry : stored->values()) {
        const std::string& key = entry.first;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>) copy->setInt(key, v);
                else if constexpr (std::is_same_v<V, float>) copy->setFloat(key, v);
                else copy->setString(key, v);
            },
            entry.second);
    }
    return copy;
}

}  // namespace

std::filesystem::path findAssets(const Options& options) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::exists(exe.parent_path() / "assets" / "catalogue.json"))
        return exe.parent_path() / "assets";
    return std::filesystem::path(BT_SOURCE_DIR) / "assets";
}

void declareRunSettings(engine::Settings& settings) {
    services::declareServiceSettings(settings);
    declareSceneFlowSettings(settings);
    declareAdSettings(settings);
    services::declareAdNetworkSettings(settings);
    declareDialogSettings(settings);
    sdl::WindowSettings::declare(settings);
    sdl::AudioSettings::declare(settings);
    settings.declare("textFont", media::MediaSettings{}.textFont.string(), "font file of every text");
    settings.declare("emojiFont", media::MediaSettings{}.emojiFont.string(),
                     "colour emoji font file (a bitmap font such as Noto Color Emoji); without a "
                     "usable one, emoji are drawn as plain shapes");
}

bool loadRunSettings(const Options& options, engine::Settings& settings, std::string& error) {
    declareRunSettings(settings);
    if (options.settingsFile.empty()) return true;
    return settings.loadFile(options.settingsFile, error);
}

int runGame(const Options& options) {
    RunHooks none;
    return runGame(options, none);
}

int runGame(const Options& options, RunHooks& hooks) {
    // Log lines keep their rich-text tags (the trace has them as written); the
    // console shows them as colours on a terminal and as plain text elsewhere.
    engine::setConsoleFormat(engine::consoleRichText);
    TraceLog traceLog;
    auto& settings = engine::Settings::global();
    declareRunSettings(settings);
    if (options.helpSettings) {
        std::cout << "Settings (keys of a --settings file):\n" << settings.describe();
        return 0;
    }
    {
        std::string error;
        if (!loadRunSettings(options, settings, error)) {
            std::cerr << error << "\n";
            return 2;
        }
        // One level is there to be looked at: it comes without the loading
        // screen's wait, unless the settings ask for one.
        std::optional<float> minLoadingTime = hooks.minLoadingTime;
        if (!minLoadingTime && !options.level.empty() && !minLoadingTimeSetting(settings)) minLoadingTime = 0.0f;
        if (minLoadingTime && !settings.set("minLoadingTime", *minLoadingTime, error)) {
            std::cerr << error << "\n";
            return 2;
        }
    }
    applyAdRunDefaults(settings, options.headless);
    if (options.headless && !settings.isSet("network")) {
        // A headless run's trace must not depend on the machine's network.
        std::string ignored;
        settings.set("network", "online", ignored);
    }

    std::string settingsError;
    auto serviceSettings = services::readServiceSettings(settings, settingsError);
    std::optional<services::AdNetworkSettings> adNetworkSettings;
    std::optional<DialogLinks> dialogLinks;
    if (serviceSettings) {
        settingsError = checkAdSettings(settings);
        if (settingsError.empty()) adNetworkSettings = services::readAdNetworkSettings(settings, settingsError);
        if (adNetworkSettings) dialogLinks = readDialogSettings(settings, settingsError);
        if (!adNetworkSettings || !dialogLinks) serviceSettings.reset();
    }
    if (!serviceSettings) {
        std::cerr << (options.settingsFile.empty() ? std::string("settings") : options.settingsFile) << ": "
                  << settingsError << "\n";
        return 2;
    }

    std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::defaultDataDir(kGameFolder) : std::filesystem::path(options.dataDir);
    if (options.printPrefs) {
        // A command that prints only looks: the data folder stays as it is.
        auto stored = engine::Preferences::open(dataDir, engine::PrefsAccess::ReadOnly);
        std::cout << prefsAsJson(*stored).dump(2) << "\n";
        return stored->openError().empty() ? 0 : 1;
    }
    // A run of one level, or one a tool drives, keeps whatever it stores in
    // memory: no file of the data folder is made or changed.
    const bool ownsDataDir = !hooks.store && options.level.empty();
    std::shared_ptr<engine::Preferences> prefs = hooks.store          ? hooks.store
                                                 : ownsDataDir        ? engine::Preferences::open(dataDir)
                                                                      : readOnlyCopy(dataDir);
    const std::filesystem::path storeDir = ownsDataDir ? dataDir : std::filesystem::path();
    engine::installPreferences(prefs);
    // Made and saved before the trace starts: a fresh install's random id is
    // not part of what a run records.
    std::string installIdProblem;
    const std::string installId = services::ensureInstallId(*prefs, installIdProblem);
    if (!installIdProblem.empty()) engine::logWarning(installIdProblem);

    std::unique_ptr<engine::Clock> clock;
    if (options.headless) clock = std::make_unique<engine::FixedStepClock>();
    else clock = std::make_unique<engine::RealClock>();
    engine::Engine eng(std::move(clock));

    // Before the trace file exists, so that whoever waits for it may signal.
    std::optional<StopSignals> stopSignals;
    if (options.headless) stopSignals.emplace();

    auto trace = hooks.trace ? hooks.trace : std::make_shared<engine::Trace>();
    trace->attach(&eng);
    if (!options.traceFile.empty() && !trace->openFile(options.traceFile)) return 1;
    engine::installTrace(trace);
    traceLog.attach(trace);
    TraceWiring wiring(*trace, *prefs);
    // The script runner goes first so that its events reach the input service
    // in the frame their step runs.
    std::unique_ptr<engine::ScriptRunner> runner;
    bool scriptWaits = false;
    if (hooks.script) {
        scriptWaits = hooks.script->waitsForEvents();
        runner = std::make_unique<engine::ScriptRunner>(eng, *hooks.script, *trace);
    } else if (!options.scriptFile.empty()) {
        std::string error;
        auto script = engine::loadScript(options.scriptFile, error);
        if (!script) {
            std::cerr << error << "\n";
            return 2;
        }
        scriptWaits = script->waitsForEvents();
        runner = std::make_unique<engine::ScriptRunner>(eng, std::move(*script), *trace);
    }
    // The run's own trace keeps in memory only what a script's waitFor reads
    // back: the file, when there is one, gets every event either way.
    if (!hooks.trace)
        trace->setMemory(scriptWaits ? engine::Trace::Memory::Window : engine::Trace::Memory::None);
    eng.setService(std::make_shared<services::ServiceSettings>(*serviceSettings));
    eng.setService(std::make_shared<DialogLinks>(*dialogLinks));
    eng.setService<services::WebRequests>(
        std::make_shared<services::HttpClient>(eng.mainThread(), serviceSettings->web));
    eng.setService(std::make_shared<services::RemoteConfigService>(serviceSettings->remoteConfig(), storeDir,
                                                                   &eng.mainThread()));
    media::MediaSettings mediaSettings;
    mediaSettings.textFont = settings.getString("textFont");
    mediaSettings.emojiFont = settings.getString("emojiFont");
    auto mediaSource = std::make_shared<media::SdlMediaSource>(mediaSettings);
    eng.setService<engine::MediaSource>(mediaSource);
    engine::Input::install(eng);
    engine::PointerDispatcher::install(eng);
    engine::UiEventSystem::install(eng);

    // Before the first scene: the bus and registry reset on scene unloads, and
    // deferred calls learn when the game quits.
    ApplicationStart::OnStartBeforeSceneLoad();
    Timer::OnLoad();
    // The analytics SDK's dependency check starts when the first scene has loaded.
    PluginManager::InstallLoadHook(eng);

    // Counters written during play reach the disk within a few seconds, and at quit.
    if (ownsDataDir) engine::attachAutoFlush(eng, prefs, 5.0);

    // Measurement: the queue in the data folder, sent from its own thread to
    // the analyticsUrl server when there is one. What that thread has to say
    // goes to the console only, never to the trace.
    services::EventUploadOptions uploadOptions;
    uploadOptions.dataDir = storeDir;
    uploadOptions.settings = serviceSettings->analytics;
    uploadOptions.web = serviceSettings->web;
    uploadOptions.distinctId = installId;
    auto upload = std::make_shared<services::EventUpload>(uploadOptions);
    services::AnalyticsServiceOptions analyticsOptions;
    analyticsOptions.upload = upload;
    analyticsOptions.completions = &eng.mainThread();
    analytics::install(eng, std::make_shared<services::AnalyticsService>(analyticsOptions),
                       std::make_shared<services::AttributionService>(upload));
    // Headless runs read a fixed date and see the network as the "network"
    // setting has it (online unless set), so that what the game stores and
    // sends from them repeats run after run.
    if (options.headless)
        eng.setService<services::Calendar>(
            std::make_shared<services::FixedCalendar>(serviceSettings->headlessDate));
    else
        eng.setService<services::Calendar>(std::make_shared<services::SystemCalendar>());
    if (serviceSettings->network == services::NetworkMode::System)
        eng.setService<services::NetworkReachability>(std::make_shared<services::SystemReachability>());
    else
        eng.setService<services::NetworkReachability>(std::make_shared<services::FixedReachability>(
            serviceSettings->network == services::NetworkMode::Online));

    // The simulated ad network; headless, an ad closes by itself once it has played.
    adNetworkSettings->closeWhenFinished = options.headless;
    auto adNetwork = std::make_shared<services::AdNetwork>(*adNetworkSettings);
    services::installAdNetwork(eng, adNetwork);
    eng.setService<services::UtcClock>(std::make_shared<services::SystemUtcClock>());
    if (runner)
        runner->setAdCloser([adNetwork](bool finished) {
            return finished ? adNetwork->finishAndCloseAd() : adNetwork->closeAd();
        });

    // Asset files name these types; they are registered before the first load.
    registerGameComponents(engine::ComponentRegistry::global(), mediaSource);
    auto opened = engine::Assets::open(eng, findAssets(options));
    if (!opened.value) {
        std::cerr << opened.error << "\n";
        return 1;
    }
    std::shared_ptr<engine::Assets> assets = opened.value;
    registerAudioAssetKinds(*assets);
    registerBonusDatabaseAssetKind(*assets);
    eng.setService(assets);
    if (!options.level.empty()) {
        if (!assets->hasKey(options.level)) {
            std::string where;
            for (const std::string& folder : assets->catalogue().keyFolders())
                where += (where.empty() ? "" : " or ") + assets->displayName(folder) + "/";
            std::cerr << "--level " << options.level << ": no such level (no " << options.level
                      << ".json in " << (where.empty() ? assets->displayName("") : where) << ")\n";
            return 2;
        }
        eng.setService(std::make_shared<SingleLevelPlay>(SingleLevelPlay{options.level}));
    }
    if (options.cheats) eng.setService(std::make_shared<DebugCheats>());
    auto scenes = std::make_shared<engine::SceneManager>(eng, *assets);
    eng.setService(scenes);
    installSceneTrace(eng);
    // Until the scene opened at launch has handed over to the next one, the
    // game has not started: a scene that cannot open then leaves nothing to
    // play, and the run ends, failed, saying why.
    struct StartWatch {
        bool started = false;
        std::string failure;
    };
    auto start = std::make_shared<StartWatch>();
    engine::SubscriptionId startWatch = eng.sceneLoaded.subscribe([start](engine::Scene& scene) {
        if (scene.buildIndex() != 0) start->started = true;
    });
    scenes->loadFailed().subscribe([start, &eng](const engine::SceneOperation& op) {
        if (start->started || !start->failure.empty()) return;
        start->failure = op.error();
        engine::logError("Cannot start the game: " + op.error());
        eng.requestQuit();
    });
    // The engine opens scene 0 at launch.
    loadSceneTraced(*scenes, 0);
    // Its loader brings up the next scene of the build: that file is read
    // (and its pictures drawn) on the other worker meanwhile.
    scenes->prefetch(1);

    engine::RenderSystem& renderSystem = engine::RenderSystem::install(eng);
    // Headless runs draw only when a screenshot is due, offscreen, on the CPU
    // (with the window's premultiplied alpha and filtering).
    std::unique_ptr<sdl::OffscreenRenderer> offscreen;
    std::vector<Screenshot> shotsDue = options.screenshots;
    std::sort(shotsDue.begin(), shotsDue.end(),
              [](const Screenshot& a, const Screenshot& b) { return a.atSeconds < b.atSeconds; });
    bool screenshotFailed = false;
    // A screenshot is drawn in its frame and encoded and written on a thread
    // of its own while the run goes on; the run waits for every one at its end.
    struct PendingShot {
        std::string file;
        std::future<std::string> written;  // the error, or "" once the file is in place
    };
    std::vector<PendingShot> shotsWriting;
    auto finishScreenshots = [&](bool wait) {
        for (auto it = shotsWriting.begin(); it != shotsWriting.end();) {
            if (!wait && it->written.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                ++it;
                continue;
            }
            if (std::string error = it->written.get(); !error.empty()) {
                engine::logError("Screenshot " + it->file + " failed: " + error);
                screenshotFailed = true;
            }
            it = shotsWriting.erase(it);
        }
    };
    auto takeDueScreenshots = [&] {
        while (!shotsDue.empty() && eng.time().unscaledTimeAsDouble() + 1e-9 >= shotsDue.front().atSeconds) {
            Screenshot shot = shotsDue.front();
            shotsDue.erase(shotsDue.begin());
            if (!offscreen) offscreen = std::make_unique<sdl::OffscreenRenderer>();
            std::string error = offscreen->ok() ? std::string() : offscreen->error();
            // A folder that is not there fails at once, in the frame of the shot.
            const std::filesystem::path folder = std::filesystem::path(shot.file).parent_path();
            std::error_code ec;
            if (error.empty() && !folder.empty() && !std::filesystem::is_directory(folder, ec))
                error = "cannot write " + shot.file + ": no folder " + folder.generic_string();
            if (error.empty()) {
                offscreen->draw(renderSystem.buildNow());
                auto picture = std::make_shared<engine::Texture>(offscreen->capture());
                shotsWriting.push_back(
                    {shot.file, std::async(std::launch::async, [picture, file = shot.file, media = mediaSource] {
                         return media->savePng(*picture, file);
                     })});
                trace->write("screenshot", {{"file", shot.file}, {"at", shot.atSeconds}});
            } else {
                engine::logError("Screenshot " + shot.file + " failed: " + error);
                screenshotFailed = true;
            }
        }
        finishScreenshots(false);
    };

    // A windowed run draws every frame into the window and plays sound.
    std::shared_ptr<sdl::SdlWindow> window;
    std::shared_ptr<sdl::SdlRenderer> drawer;
    if (!options.headless) {
        // Headless runs keep the default facts ("English"), so their traces do
        // not depend on the machine's language.
        engine::Application::Info facts;
        facts.systemLanguage = sdl::preferredLanguageName();
        eng.setService<engine::Application>(std::make_shared<sdl::SdlApplication>(facts));
        std::string error;
        window = sdl::SdlWindow::open(eng, sdl::WindowSettings::fromSettings(settings), error);
        if (!window) {
            std::cerr << "Cannot open the game window: " << error << "; run with --headless to play without one\n";
            return 1;
        }
        drawer = std::make_shared<sdl::SdlRenderer>(window->renderer());
        renderSystem.setBackend(drawer);
        // The drawer's textures belong to the window's renderer: let go first.
        window->closing.subscribe([&] {
            renderSystem.setBackend(nullptr);
            drawer.reset();
        });
        engine::installAudioDevice(eng, sdl::openAudioDevice(sdl::AudioSettings::fromSettings(settings)));
    }

    long frames = 0;
    while (!eng.quitRequested()) {
        eng.tick();
        ++frames;
        takeDueScreenshots();
        // A run that is killed leaves its trace whole up to the last frame.
        trace->flush();
        if (options.maxFrames && frames >= *options.maxFrames) break;
        if (options.maxSeconds && eng.time().unscaledTime() >= *options.maxSeconds) break;
        if (stopSignal) {
            engine::log("Stopped by a signal");
            hooks.interrupted = true;
            break;
        }
        if (hooks.finished && hooks.finished(eng.time().unscaledTimeAsDouble(), runner.get())) break;
    }
    eng.sceneLoaded.unsubscribe(startWatch);
    finishScreenshots(true);
    eng.quit();
    renderSystem.setBackend(nullptr);
    drawer.reset();
    if (window) window->close();
    // The scene manager needs the assets while it goes.
    eng.setService<engine::SceneManager>(nullptr);
    scenes.reset();
    eng.setService<engine::Assets>(nullptr);
    assets.reset();
    int status = !start->failure.empty() ? 1 : runner && runner->failed() ? 3 : screenshotFailed ? 1 : 0;
    runner.reset();
    trace->flush();
    engine::installTrace(nullptr);
    return status;
}

}  // namespace app
