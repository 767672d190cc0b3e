#include "platform/engine/script/script_runner.h"

#include <gtest/gtest.h>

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

// Writes many events every frame, and at frame 10 the one a script waits for.
class Chatter : public engine::Component {
public:
    void update() override {
        for (std::size_t i = 0; i < engine::Trace::kKeptEvents / 2; ++i) engine::traceEvent("noise");
        if (++frames_ == 10) engine::traceEvent("test", {{"what", "late"}});
    }

private:
    int frames_ = 0;
};

class ScriptRunnerTest : public testing::Test {
protected:
    ScriptRunnerTest() {
        engine::setConsoleLogging(false);
        engine::installTrace(trace);
        trace->attach(&eng);
        auto& camObj = eng.createObject("Camera");
        camObj.setTag(engine::Camera::kMainTag);
        camObj.transform().setLocalPosition({0, 0, -10});
        camObj.addComponent<engine::Camera>()->setOrthographicSize(9.6f);
        auto& button = eng.createObject("Target");
        button.transform().setLocalPosition({2, 3, 0});
        button.addComponent<engine::BoxCollider2D>();
        button.addComponent<Button>();
    }
    ~ScriptRunnerTest() override {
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
    void runUntilQuit(int maxFrames) {
        for (int i = 0; i < maxFrames && !eng.quitRequested(); ++i) eng.tick();
    }
    std::vector<std::string> testEvents() {
        std::vector<std::string> out;
        for (auto& e : trace->events())
            if (e["kind"] == "test") out.push_back(e["what"].get<std::string>() + "@" + std::to_string(e["frame"].get<int>()));
        return out;
    }

    std::shared_ptr<engine::Trace> trace = std::make_shared<engine::Trace>();
    engine::Engine eng;
};

TEST_F(ScriptRunnerTest, TapInWorldUnitsReachesTheColliderInThatFrame) {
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

TEST_F(ScriptRunnerTest, WaitForFindsItsEventAfterTheRecordInMemoryMovedOn) {
    eng.createObject("Chatter").addComponent<Chatter>();
    auto runner = start(R"([{"wait": 0.01}, {"waitFor": {"kind": "test", "what": "late", "timeout": 1}}, {"quit": true}])");
    runUntilQuit(200);
    EXPECT_FALSE(runner->failed()) << runner->error();
    EXPECT_TRUE(runner->finished());
    EXPECT_GT(trace->firstKept(), 0u);
}

struct FailingCase {
    const char* script;
    const char* errorPart;
};

class ScriptFailureTest : public ScriptRunnerTest, public testing::WithParamInterface<FailingCase> {};

TEST_P(ScriptFailureTest, StepThatCannotRunIsTracedAndFails) {
    auto runner = start(GetParam().script);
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
                    FailingCase{R"([{"wait": 0}, {"waitFor": {"kind": "never", "timeout": 0.5}}])", "timed out"}));

}  // namespace
