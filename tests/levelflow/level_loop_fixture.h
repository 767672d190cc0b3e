#pragma once
// A headless engine with what the level loop needs: an in-memory store, the
// trace, the level-loop test assets (with a sound table of short clips),
// scripted input, a main camera, an empty text table, the popups of the main
// scene (built in code), a recording analytics service and no-motor haptics. Sounds and haptics are read back from the
// trace; no sound manager is in the scene, so the loop's first sound makes one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analytics/analytics_events.h"
#include "audio/sound_asset.h"
#include "core/timer.h"
#include "levelflow/bonus_level_manager.h"
#include "levelflow/level_base.h"
#include "levelflow/level_manager.h"
#include "levelflow/levelflow_registry.h"
#include "ads/plugin_manager.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/builtin/engine_components.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/pointer_dispatch.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/core/trace.h"
#include "platform/services/analytics_service.h"
#include "platform/services/haptics.h"
#include "progress/level_bonus_database.h"
#include "progress/localize_manager.h"
#include "progress/remote_config_control.h"
#include "puzzles/choose_sort_find/find_pick_components.h"
#include "puzzles/draw_move_erase/drag_components.h"
#include "puzzles/draw_move_erase/draw_erase_components.h"
#include "puzzles/draw_move_erase/hand_components.h"
#include "platform/engine/ui/ui_rect_transform.h"
#include "ui/effects_registration.h"
#include "ui/popup_scene.h"
#include "ui/popups_registration.h"

namespace levelflow_test {

// Keeps every event; throws instead when told to.
class RecordingAnalytics : public services::IAnalyticsService {
public:
    struct Sent {
        std::string name;
        std::vector<services::AnalyticsParameter> parameters;
    };
    std::vector<Sent> sent;
    bool fail = false;

    void checkDependencies(DependencyCallback done) override {
        if (done) done(services::DependencyStatus::Available);
    }
    // The "Level_Index" of every event of that name, in order.
    std::vector<std::string> levels(const std::string& name) const {
        std::vector<std::string> out;
        for (auto& s : sent)
            if (s.name == name)
                for (auto& p : s.parameters)
                    if (p.name == "Level_Index") out.push_back(std::get<std::string>(p.value));
        return out;
    }

protected:
    void recordEvent(const std::string& name,
                     const std::vector<services::AnalyticsParameter>& parameters) override {
        if (fail) throw std::runtime_error("analytics offline");
        sent.push_back({name, parameters});
    }
    void recordUserProperty(const std::string&, const std::string&) override {}
};

class LevelLoopTest : public testing::Test {
protected:
    LevelLoopTest() {
        engine::setConsoleLogging(false);
        sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            logged.emplace_back(level, text);
        });
        store = std::make_shared<engine::Preferences>();
        engine::installPreferences(store);
        trace = std::make_shared<engine::Trace>();
        trace->attach(&engine);
        engine::installTrace(trace);
        services::installHaptics(nullptr);
        PluginManager::init = true;

        engine::registerEngineComponents(registry);
        registerEffectsComponents(registry);
        registerPopupComponents(registry);
        registerLevelflowComponents(registry);
        registerDragComponents(registry);
        registerDrawEraseComponents(registry);
        registerFindPickComponents(registry);
        registerHandComponents(registry);
        auto opened =
            engine::Assets::open(engine, BT_SOURCE_DIR "/tests/data/levelflow", {}, registry);
        if (!opened.value) throw std::runtime_error(opened.error);
        registerAudioAssetKinds(*opened.value);
        registerBonusDatabaseAssetKind(*opened.value);
        engine.setService<engine::Assets>(opened.value);
        analytics = std::make_shared<RecordingAnalytics>();
        analytics::install(engine, analytics);

        input = std::make_shared<engine::ScriptedInput>();
        engine::Input::install(engine).addBackend(input);
        engine::PointerDispatcher::install(engine);
        Timer::OnLoad();

        auto& cam = engine.createObject("Main Camera");
        cam.setTag(engine::Camera::kMainTag);
        cam.transform().setPosition({0, 0, -10});
        camera = cam.addComponent<engine::Camera>();

        texts = engine.createObject("Texts").addComponent<LocalizeManager>();
        texts->textAsset = "[]";
        popups = popup_testing::buildPopupScene(engine);
    }
    ~LevelLoopTest() override {
        engine::removeLogSink(sink_);
        engine::setConsoleLogging(true);
        services::installHaptics(nullptr);
        engine::installTrace(nullptr);
        engine::installPreferences(nullptr);
    }

    // Puts a remote configuration with this stage order (and bonus switch) in
    // the scene, and its stored copy.
    void configure(const std::string& stageOrder, bool enableLevelBonus = false) {
        auto* remote = engine.createObject("RemoteConfig").addComponent<RemoteConfigControl>();
        remote->configVersion.StageOrder = stageOrder;
        remote->configVersion.EnableLevelBonus = enableLevelBonus;
        engine::preferences().setString(RemoteConfigControl::remoteKey,
                                        remote->configVersion.ToJson());
    }
    // Makes the level manager (after `setup`), and runs until a level has started.
    LevelManager& startLoop(const std::function<void(LevelManager&)>& setup = {}) {
        auto* m = engine.createObject("LevelManager").addComponent<LevelManager>();
        if (setup) setup(*m);
        manager = m;
        runUntil([m] { return m->isPlay; });
        return *m;
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.tick();
    }
    void runSeconds(double seconds) { run(static_cast<int>(seconds * 60 + 0.5)); }
    // Ticks until `done` holds (true) or `maxFrames` have run (false).
    bool runUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine.tick();
        }
        return done();
    }

    // Trace events of `kind` whose field `field` equals `value` (any, when empty).
    std::vector<nlohmann::ordered_json> events(const std::string& kind,
                                               const std::string& field = "",
                                               const std::string& value = "") const {
        std::vector<nlohmann::ordered_json> out;
        for (auto& e : trace->events()) {
            if (e.value("kind", "") != kind) continue;
            if (!field.empty() && e.value(field, "") != value) continue;
            out.push_back(e);
        }
        return out;
    }
    // Keys of the "level" events of one action, in order.
    std::vector<std::string> levelKeys(const std::string& action) const {
        std::vector<std::string> out;
        for (auto& e : events("level", "action", action)) out.push_back(e["key"]);
        return out;
    }
    // Every sound started, in order, as "source:clip" ("music:bg", "effect:clap").
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (auto& e : events("sound"))
            out.push_back(e.value("source", "") + ":" + e.value("clip", ""));
        return out;
    }
    // The "type" of every haptic pattern played, in order.
    std::vector<std::string> haptics() const {
        std::vector<std::string> out;
        for (auto& e : events("haptic")) out.push_back(e.value("type", ""));
        return out;
    }
    int popupEvents(const std::string& name, const std::string& action) const {
        int n = 0;
        for (auto& e : events("popup", "name", name))
            if (e["action"] == action) ++n;
        return n;
    }
    std::vector<std::string> messages(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, text] : logged)
            if (l == level) out.push_back(text);
        return out;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (auto& [l, t] : logged)
            if (t == text) ++n;
        return n;
    }
    // Root objects of that name in the loaded scenes and the survivors' scene.
    int rootsNamed(const std::string& name) {
        int n = 0;
        std::vector<engine::Scene*> scenes = engine.loadedScenes();
        scenes.push_back(&engine.persistentScene());
        for (engine::Scene* scene : scenes)
            for (auto& root : scene->roots())
                if (root->name() == name && root->isAlive()) ++n;
        return n;
    }
    // A bonus-level manager over the test bonus database (three bonus levels
    // of four layers); it starts on the next frame.
    BonusLevelManager* makeBonusManager() {
        auto* bonus = engine.createObject("Bonus").addComponent<BonusLevelManager>();
        bonus->levelBonusDatabase = "Bonus/Database";
        return bonus;
    }
    // Indices of the unlocked entries of its save record.
    static std::vector<int> unlockedBonus(const BonusLevelManager& bonus) {
        std::vector<int> out;
        for (const auto& info : bonus.levelBonusSave.levelBonusSaveInfos)
            if (info.isUnlock) out.push_back(info.level);
        return out;
    }
    // Screen pixels of a world point, through the main camera.
    engine::Vec2 screenOf(engine::Vec3 world) const {
        engine::Vec3 s = camera->worldToScreen(world);
        return {s.x, s.y};
    }

    engine::ComponentRegistry registry;  // before the engine: loads read it until the end
    engine::Engine engine;
    std::shared_ptr<engine::Preferences> store;
    std::shared_ptr<engine::Trace> trace;
    std::shared_ptr<RecordingAnalytics> analytics;
    std::shared_ptr<engine::ScriptedInput> input;
    engine::Camera* camera = nullptr;
    LocalizeManager* texts = nullptr;
    LevelManager* manager = nullptr;
    popup_testing::PopupScene popups;
    std::vector<std::pair<engine::LogLevel, std::string>> logged;

private:
    engine::LogSinkId sink_ = 0;
};

}  // namespace levelflow_test
