#pragma once
// Plays a parsed script against the engine: pointer and key steps become
// events of a scripted input backend, waits and drags follow unscaled time,
// waitFor watches the trace. Runs in the input phase, before the input
// service reads its backends, so an event lands in the frame its step runs.
// A step that cannot run is written to the trace as kind "script" with
// "step" and "error", and the run is asked to quit with failed() set.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/script/script.h"
#include "platform/engine/core/trace.h"

namespace engine {

class ScriptRunner {
public:
    // Finds where a "click" taps on an object, in screen pixels; the UI module
    // adds one for UI elements. Tried in order after the collider rule.
    using ClickResolver = std::function<std::optional<Vec2>(GameObject&)>;

    // Installs the runner's hook; call before Input::install so the events of a
    // step reach the input service in the same frame.
    ScriptRunner(Engine& engine, Script script, Trace& trace);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    void addClickResolver(ClickResolver resolver) { resolvers_.push_back(std::move(resolver)); }
    // Closes the full-screen ad on screen for "closeAd" (`finished`: played to
    // its end first); false when there is none. The ad network sets it.
    using AdCloser = std::function<bool(bool finished)>;
    void setAdCloser(AdCloser closer) { adCloser_ = std::move(closer); }

    bool finished() const { return next_ >= script_.steps.size(); }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    void onInputPhase();
    // Runs the current step for this frame; true when it has finished.
    bool runStep(const ScriptStep& step);
    void fail(const ScriptStep& step, const std::string& why);
    std::optional<Vec2> toScreen(const ScriptStep& step, Vec2 p);
    std::optional<Vec2> clickPoint(const ScriptStep& step);
    void pointer(InputEventType type, Vec2 at);

    Engine& engine_;
    Script script_;
    Trace& trace_;
    std::shared_ptr<ScriptedInput> backend_;
    std::vector<ClickResolver> resolvers_;
    AdCloser adCloser_;
    Engine::HookId hook_ = 0;
    std::size_t next_ = 0;
    bool stepStarted_ = false;
    double stepStart_ = 0;          // unscaled seconds when the step began
    std::size_t traceMark_ = 0;     // waitFor looks at events from this number on
    bool pointerDown_ = false;
    bool dragAtEnd_ = false;       // drag/path: the end point is reached, lift next frame
    Vec2 lastPointer_{};
    bool failed_ = false;
    std::string error_;
};

}  // namespace engine
