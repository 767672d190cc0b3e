/*
 * Plays JSON scripts against a real engine with a camera and one pressable target, and reads the
 * outcome from the trace. Steps become waits or pointer input, the dispatcher passes presses to
 * Button, and Button writes trace events that waitFor steps and the tests look up. A trace has to
 * be installed while the engine ticks and taken out before it is destroyed. The last test replays
 * one script with a full trace and with a windowed one and compares the two runs.
 */
#include "platform/engine/script/script_runner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/render/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/pointer_dispatch.h"

namespace {

using engine::Vec2;

// Writes a trace event for each press it receives, so scripts can wait for it.
class Button : public engine::Component, public engine::PointerHandler {
public:
    void onMouseDown() override { engine::traceEvent("test", {{"what", "down"}, {"name", gameObject().name()}}); }
    void onMouseUpAsButton() override {
        engine::traceEvent("test", {{"what", "clicked"}, {"name", gameObject().name()}});
    }
};

// The scene every script here plays on: the main camera (19.2 units tall) and
// a pressable "Target" at (2, 3).
void addCameraAndTarget(engine::Engine& eng) {
    auto& camObj = eng.createObject("Camera");
    camObj.setTag(engine::Camera::kMainTag);
    camObj.transform().setLocalPosition({0, 0, -10});
    // The size is half the view height: 9.6 * 2 = 19.2 units.
    camObj.addComponent<engine::Camera>()->setOrthographicSize(9.6f);
    auto& button = eng.createObject("Target");
    button.transform().setLocalPosition({2, 3, 0});
    button.addComponent<engine::BoxCollider2D>();
    button.addComponent<Button>();
}

class ScriptRunnerTest : public testing::Test {
protected:
    ScriptRunnerTest() {
        engine::setConsoleLogging(false);
        engine::installTrace(trace);
        trace->attach(&eng);
        addCameraAndTarget(eng);
    }
    ~ScriptRunnerTest() override {
        // This runs before the members are destroyed, so events no longer reach this trace while
        // the engine goes down.
        engine::installTrace(nullptr);
        engine::setConsoleLogging(true);
    }

    std::unique_ptr<engine::ScriptRunner> start(const char* json) {
        std::string error;
        auto script = engine::parseScript(nlohmann::json::parse(json), "test.json", error);
        EXPECT_TRUE(script) << error;
        auto runner = std::make_unique<engine::ScriptRunner>(eng, *script, *trace);
        engine::PointerDispatcher::install(eng);
        return runner;
    }
    // Scripts end by asking the engine to quit, and so does a failing step; the frame limit keeps
    // a stuck script from hanging the test.
    void runUntilQuit(int maxFrames) {
        for (int i = 0; i < maxFrames && !eng.quitRequested(); ++i) eng.tick();
    }
    // Gives Button's events as "what@frame" in the order written; the runner's own events have
    // another kind and are left out.
    std::vector<std::string> testEvents() {
        std::vector<std::string> out;
        for (auto& e : trace->events())
            if (e["kind"] == "test") out.push_back(e["what"].get<std::string>() + "@" + std::to_string(e["frame"].get<int>()));
        return out;
    }

    // Declared before the engine it is attached to, so it is destroyed after it.
    std::shared_ptr<engine::Trace> trace = std::make_shared<engine::Trace>();
    engine::Engine eng;
};

TEST_F(ScriptRunnerTest, TapInWorldUnitsReachesTheColliderInThatFrame) {
    // Target stands at (2, 3), and a tap presses and releases within one frame, so down and
    // clicked share a frame number.
    auto runner = start(R"([{"wait": 0.5}, {"tap": [2, 3]}, {"waitFor": {"kind": "test", "what": "clicked", "timeout": 1}}, {"quit": true}])");
    runUntilQuit(200);
    EXPECT_FALSE(runner->failed()) << runner->error();
    EXPECT_TRUE(runner->finished());
    // Frame 0 covers no time, so 0.5 s have passed at frame 30.
    EXPECT_EQ(testEvents(), (std::vector<std::string>{"down@30", "clicked@30"}));
}

TEST_F(ScriptRunnerTest, ClickByNameAndDragAcrossFrames) {
    auto runner = start(R"([{"click": "Target"}, {"drag": {"from": [2, 3], "to": [-2, -3], "seconds": 0.25}}, {"quit": true}])");
    runUntilQuit(200);
    ASSERT_FALSE(runner->failed()) << runner->error();
    auto events = testEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "down@0");
    EXPECT_EQ(events[1], "clicked@0");
    EXPECT_EQ(events[2], "down@1");  // released far away: no click
}

struct FailingCase {
    const char* script;
    const char* errorPart;
};

class ScriptFailureTest : public ScriptRunnerTest, public testing::WithParamInterface<FailingCase> {};

// The scripts put a harmless wait at step 0, so the failing step has index 1, and the trace is
// searched for an error under that index.
TEST_P(ScriptFailureTest, StepThatCannotRunIsTracedAndFails) {
    auto runner = start(GetParam().script);
    // At 60 frames a second this is ten seconds, ample for the half-second timeout among the
    // cases.
    runUntilQuit(600);
    EXPECT_TRUE(runner->failed());
    EXPECT_TRUE(eng.quitRequested());
    EXPECT_NE(runner->error().find(GetParam().errorPart), std::string::npos) << runner->error();
    bool traced = false;
    for (auto& e : trace->events())
        if (e["kind"] == "script" && e.contains("error") && e["step"] == 1) traced = true;
    EXPECT_TRUE(traced);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ScriptFailureTest,
    testing::Values(FailingCase{R"([{"wait": 0}, {"click": "Nobody"}])", "no active object named \"Nobody\""},
                    FailingCase{R"([{"wait": 0}, {"waitFor": {"kind": "never", "timeout": 0.5}}])", "timed out"},
                    FailingCase{R"([{"wait": 0}, {"closeAd": "finished"}])", "no full-screen ad is on screen"}));

TEST_F(ScriptRunnerTest, CloseAdHandsTheAskedEndToTheAdNetwork) {
    auto runner = start(R"([{"closeAd": "finished"}, {"closeAd": "early"}, {"quit": true}])");
    std::vector<bool> asked;
    // Stands for the ad network: "finished" arrives as true and "early" as false. It returns true
    // both times, and both steps pass.
    runner->setAdCloser([&](bool finished) {
        asked.push_back(finished);
        return true;
    });
    runUntilQuit(10);
    EXPECT_FALSE(runner->failed()) << runner->error();
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

// Writes `perFrame` events every frame, and two pings in frame 20.
class Chatter : public engine::Component {
public:
    int perFrame = 0;
    void update() override {
        for (int i = 0; i < perFrame; ++i) engine::traceEvent("noise", {{"i", i}});
        // Both pings fall in one frame, behind that frame's noise. A window emptied at the first
        // match would lose the second ping.
        if (engine().frameCount() == 20) {
            engine::traceEvent("ping", {{"n", 1}});
            engine::traceEvent("ping", {{"n", 2}});
        }
    }
};

struct WindowRun {
    std::vector<std::string> steps;  // "step@frame" of each step's start
    std::size_t mostKept = 0;
    bool failed = false;
};

// The same script against a trace that keeps everything and one that keeps
// only what the script has not looked at yet.
WindowRun runWithMemory(engine::Trace::Memory memory) {
    WindowRun run;
    engine::Engine eng;
    auto trace = std::make_shared<engine::Trace>();
    trace->setMemory(memory);
    trace->attach(&eng);
    engine::installTrace(trace);
    // Steps are noted as they are written, since a windowed trace may have dropped the early ones
    // by the end of the run.
    trace->written.subscribe([&](const nlohmann::ordered_json& e) {
        if (e["kind"] == "script")
            run.steps.push_back(std::to_string(e["step"].get<int>()) + "@" + std::to_string(e["frame"].get<int>()));
    });
    addCameraAndTarget(eng);
    eng.createObject("Chatter").addComponent<Chatter>()->perFrame = 50;
    std::string error;
    // The pings come in frame 20; a half-second wait, a tap and its click follow. The last step
    // then finds no new ping, times out after 0.2 s and fails, which asks the engine to quit and
    // ends the loop below.
    auto script = engine::parseScript(nlohmann::json::parse(R"([
        {"waitFor": {"kind": "ping", "n": 1, "timeout": 5}},
        {"waitFor": {"kind": "ping", "n": 2, "timeout": 5}},
        {"wait": 0.5},
        {"tap": [2, 3]},
        {"waitFor": {"kind": "test", "what": "clicked", "timeout": 1}},
        {"waitFor": {"kind": "ping", "timeout": 0.2}}
    ])"), "window.json", error);
    EXPECT_TRUE(script) << error;
    engine::ScriptRunner runner(eng, *script, *trace);
    engine::PointerDispatcher::install(eng);
    for (int i = 0; i < 200 && !eng.quitRequested(); ++i) {
        eng.tick();
        run.mostKept = std::max(run.mostKept, trace->events().size());
    }
    run.failed = runner.failed();
    // The trace and engine are locals of this run, so the trace is taken out before they are
    // destroyed.
    engine::installTrace(nullptr);
    return run;
}

// waitFor sees the same events whatever the trace keeps: two written in one
// frame are found one step after the other, and an event from before a step
// is not found by it (the last step times out in both). The window stays
// about a frame of events long.
TEST(ScriptRunnerWindowTest, AWindowedTraceRunsTheScriptAsAWholeOne) {
    engine::setConsoleLogging(false);
    const WindowRun all = runWithMemory(engine::Trace::Memory::All);
    const WindowRun window = runWithMemory(engine::Trace::Memory::Window);
    engine::setConsoleLogging(true);
    // Equal step and frame numbers mean that dropping events changed neither the order nor the
    // timing of the steps.
    EXPECT_EQ(window.steps, all.steps);
    EXPECT_TRUE(all.failed);
    EXPECT_TRUE(window.failed);
    // Pings at frame 20, 30 frames of waiting and 12 of timeout make some 62 frames; at 50 events
    // each that is about 3100. The window has to stay under three frames' worth of noise.
    EXPECT_GT(all.mostKept, 2000u);
    EXPECT_LT(window.mostKept, 3 * 50u);
}


}  // namespace
