#pragma once
// An engine with the services the loaders use: the scene manager over a small
// build list (tests/core/data/sceneflow: Preload, Main with a BaseScene, Menu),
// a trace with the scene events, scripted keys, a fresh preference store, and
// the run setting "minLoadingTime" declared and unset. Frames are 1/60 s.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/base_scene.h"
#include "core/scene_flow_registry.h"
#include "core/scene_flow_settings.h"
#include "core/scene_trace.h"
#include "core/timer.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/engine/assets/registry.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/prefs/settings.h"
#include "platform/engine/core/trace.h"

namespace core_testing {

class SceneFlowTest : public testing::Test {
protected:
    SceneFlowTest() {
        engine::setConsoleLogging(false);
        sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            logs.emplace_back(level, text);
        });
        engine::installPreferences(std::make_shared<engine::Preferences>());
        declareSceneFlowSettings(engine::Settings::global());
        setMinLoadingTime(-1);
        registerSceneFlowComponents(registry);
        auto opened = engine::Assets::open(
            engine, std::string(BT_SOURCE_DIR) + "/tests/core/data/sceneflow", {}, registry);
        EXPECT_TRUE(opened.value) << opened.error;
        assets = opened.value;
        engine.setService(assets);
        scenes = std::make_shared<engine::SceneManager>(engine, *assets);
        engine.setService(scenes);
        trace->attach(&engine);
        engine::installTrace(trace);
        installSceneTrace(engine);
        engine::Input::install(engine).addBackend(keys);
        Timer::OnLoad();
    }
    ~SceneFlowTest() override {
        engine.quit();
        engine.setService<engine::SceneManager>(nullptr);
        scenes.reset();
        engine.setService<engine::Assets>(nullptr);
        assets.reset();
        engine::installTrace(nullptr);
        setMinLoadingTime(-1);
        BaseScene::backObjs.clear();
        BaseScene::actionStackEmty = nullptr;
        engine::installPreferences(nullptr);
        engine::removeLogSink(sink_);
        engine::setConsoleLogging(true);
    }

    static void setMinLoadingTime(double seconds) {
        std::string error;
        ASSERT_TRUE(engine::Settings::global().set("minLoadingTime", seconds, error)) << error;
    }

    // An object in a scene the test makes (the build's Preload unless told), as
    // if that scene were open.
    engine::GameObject& objectInScene(const std::string& name, const std::string& scene = "Preload",
                                      int buildIndex = 0) {
        engine::Scene* s = engine.findScene(scene);
        if (!s) s = &engine.createScene(scene, buildIndex);
        return engine.createObject(name, s);
    }

    std::string activeSceneName() const {
        return engine.activeScene() ? engine.activeScene()->name() : std::string();
    }

    // Runs frames until `done` holds (checked after each) or `maxFrames` ran;
    // returns whether it held.
    template <class F>
    bool runUntil(F done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.tick();
            if (done()) return true;
        }
        return false;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.tick();
    }

    // The trace events of one kind, without their time stamps.
    std::vector<nlohmann::json> eventsOf(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : trace->events()) {
            if (e.at("kind") != kind) continue;
            nlohmann::json fields = nlohmann::json::parse(e.dump());
            fields.erase("t");
            fields.erase("frame");
            fields.erase("kind");
            out.push_back(std::move(fields));
        }
        return out;
    }
    std::vector<std::string> textsAt(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, t] : logs)
            if (l == level) out.push_back(t);
        return out;
    }

    std::vector<std::pair<engine::LogLevel, std::string>> logs;
    engine::ComponentRegistry registry;
    engine::Engine engine;
    std::shared_ptr<engine::Assets> assets;
    std::shared_ptr<engine::SceneManager> scenes;
    std::shared_ptr<engine::Trace> trace = std::make_shared<engine::Trace>();
    std::shared_ptr<engine::ScriptedInput> keys = std::make_shared<engine::ScriptedInput>();

private:
    engine::LogSinkId sink_ = 0;
};

// A scene-flow event as the trace holds it.
inline nlohmann::json sceneEvent(const std::string& name, const std::string& action) {
    return {{"name", name}, {"action", action}};
}

}  // namespace core_testing
