/*
 * Plays scripted pointer events into a real engine and compares the resulting handler calls,
 * written as text lines, with the expected sequence. A test places boxes that carry recorders,
 * calls startCase() to clear the log and fix frame zero, queues events with push(), then ticks the
 * engine with run(). That order matters, because push() adds the origin that startCase() sets. The
 * recorders write through pointers into the fixture's log, and the hooks on them let a test
 * destroy or hide objects in the middle of a dispatch.
 */
#include "platform/engine/input/pointer_dispatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render/camera.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"

using engine::BoxCollider2D;
using engine::Camera;
using engine::Engine;
using engine::GameObject;
using engine::Input;
using engine::InputEvent;
using engine::PointerDispatcher;
using engine::ScriptedInput;
using engine::Vec2;
using engine::Vec3;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Records every pointer call and update into a shared log, with the frame
// counted from `origin`.
class Recorder : public engine::Component, public engine::PointerHandler {
public:
    // Keeps the address of the origin, not its value, so a startCase() made after the recorder
    // exists still renumbers its later lines. Both pointers must stay valid for as long as the
    // recorder can be called.
    Recorder(std::vector<std::string>* log, const std::int64_t* origin, std::string tag)
        : log_(log), origin_(origin), tag_(std::move(tag)) {}
    // Optional hooks, empty by default. They run after the call is logged, so a handler that
    // destroys its own object still leaves its line.
    std::function<void(Recorder&)> onDown, onUp, onUpAsButton;

    void onMouseDown() override {
        note("down");
        // Calls a copy of the hook, so the callable stays alive even if running it replaces onDown
        // or brings down the recorder that holds it.
        if (auto f = onDown) f(*this);
    }
    void onMouseDrag() override { note("drag"); }
    void onMouseUp() override {
        note("up");
        if (auto f = onUp) f(*this);
    }
    void onMouseUpAsButton() override {
        note("button");
        if (auto f = onUpAsButton) f(*this);
    }

protected:
    void update() override { note("update"); }

private:
    void note(const char* what) {
        // The origin is read before a tick and the first tick after it logs as f0, so the numbers
        // line up with the frames given to push().
        auto frame = gameObject().engine().frameCount() - *origin_;
        log_->push_back("f" + std::to_string(frame) + " " + tag_ + ":" + what);
    }
    std::vector<std::string>* log_;
    const std::int64_t* origin_;
    std::string tag_;
};

class PointerDispatchTest : public testing::Test {
protected:
    // The tagged camera stands at z -10, in front of the boxes the tests place between z -3 and 1.
    // A smaller z is therefore nearer to it and wins the press.
    PointerDispatchTest() {
        Input::install(engine).addBackend(script);
        PointerDispatcher::install(engine);
        GameObject& camObj = engine.createObject("Main Camera");
        camObj.setTag(Camera::kMainTag);
        camObj.transform().setLocalPosition({0, 0, -10});
        camera = camObj.addComponent<Camera>();
        camera->setOrthographicSize(5);
    }
    // A 2 x 2 box at `at` with a recorder tagged `tag`.
    Recorder* thing(const std::string& tag, Vec3 at) {
        GameObject& o = engine.createObject(tag);
        o.transform().setLocalPosition(at);
        o.addComponent<BoxCollider2D>()->setSize({2, 2});
        return o.addComponent<Recorder>(&log, &origin, tag);
    }
    // Lets tests state pointer positions in world units. It goes through the stored camera
    // pointer, so it works even when that camera has lost its main tag.
    Vec2 screenOf(Vec2 world) { return camera->worldToScreen(Vec3{world.x, world.y, 0}).xy(); }
    // Frames are counted from here on in the log and in push().
    void startCase() {
        // Must come before the case's push() calls: events queued earlier would be placed relative
        // to the old origin.
        origin = engine.frameCount();
        log.clear();
    }
    void push(std::int64_t frame, const InputEvent& e) { script->push(origin + frame, e); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.tick();
    }
    // Updates are noise for most tests.
    std::vector<std::string> calls() const {
        // Filters a copy and leaves the log whole, so a test that cares about updates can still
        // read them from it.
        std::vector<std::string> out;
        for (auto& l : log)
            if (l.find(":update") == std::string::npos) out.push_back(l);
        return out;
    }

    std::vector<std::string> log;  // outlives the engine
    // Declared before the engine for the same reason as the log: members are destroyed in reverse
    // order, and recorders hold this address.
    std::int64_t origin = 0;
    Engine engine;
    // Shared with the engine's input, which gets it in the constructor; the fixture keeps its own
    // handle to queue events later.
    std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
    Camera* camera = nullptr;
};

TEST_F(PointerDispatchTest, PressSequences) {
    // The box spans -1 to 1 on both axes, so (0.5, 0.5) lies on it and (3, 3) well clear of it.
    const Vec2 on = screenOf({0.5f, 0.5f}), off = screenOf({3, 3});
    struct Case {
        std::string name;
        std::vector<std::pair<int, InputEvent>> events;
        std::vector<std::string> expected;
    };
    // The rules behind the table: the button call needs a release over the pressed object and
    // comes before up, while up follows the press wherever it ends. Drag comes on later frames of
    // a held press, even with the pointer off the object, but not on the frame of the press or the
    // release. A press from frame 0 to 3 thus gives down, drag, drag, then button and up. A press
    // that begins elsewhere gives nothing, and neither does a second finger while the first is
    // down.
    const std::vector<Case> cases = {
        {"tap within one frame",
         {{0, InputEvent::pointerDown(on)}, {0, InputEvent::pointerUp(on)}},
         {"f0 a:down", "f0 a:button", "f0 a:up"}},
        {"press, hold, release over it",
         {{0, InputEvent::pointerDown(on)}, {3, InputEvent::pointerUp(on)}},
         {"f0 a:down", "f1 a:drag", "f2 a:drag", "f3 a:button", "f3 a:up"}},
        {"press, slide off, release outside",
         {{0, InputEvent::pointerDown(on)},
          {1, InputEvent::pointerMove(off)},
          {2, InputEvent::pointerUp(off)}},
         {"f0 a:down", "f1 a:drag", "f2 a:up"}},
        {"tap that slides off within its frame",
         {{0, InputEvent::pointerDown(on)},
          {0, InputEvent::pointerMove(off)},
          {0, InputEvent::pointerUp(off)}},
         {"f0 a:down", "f0 a:up"}},
        {"press outside, slide on, release over it",
         {{0, InputEvent::pointerDown(off)},
          {1, InputEvent::pointerMove(on)},
          {2, InputEvent::pointerUp(on)}},
         {}},
        {"second finger on it while the first is elsewhere",
         {{0, InputEvent::pointerDown(off, 0)},
          {1, InputEvent::pointerDown(on, 1)},
          {2, InputEvent::pointerUp(on, 1)},
          {2, InputEvent::pointerUp(off, 0)}},
         {}},
        {"release and press again in one frame",
         {{0, InputEvent::pointerDown(on)},
          {1, InputEvent::pointerUp(on)},
          {1, InputEvent::pointerDown(on)},
          {2, InputEvent::pointerUp(on)}},
         {"f0 a:down", "f1 a:button", "f1 a:up", "f1 a:down", "f2 a:button", "f2 a:up"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder* a = thing("a", {0, 0, 0});
        startCase();
        for (auto& [frame, e] : c.events) push(frame, e);
        // The last scripted event falls on frame 3 at the latest, so at least one idle frame
        // follows, in which a stray drag would show up.
        run(5);
        EXPECT_EQ(calls(), c.expected);
        // The cases share one engine. Without immediate removal the next case's box would lie on
        // top of this one at the same spot.
        engine.destroyImmediate(a->gameObject());
    }
}

TEST_F(PointerDispatchTest, CallsComeBeforeTheFramesUpdates) {
    thing("a", {0, 0, 0});
    run(1);  // past start()
    startCase();
    push(0, InputEvent::pointerDown(screenOf({0, 0})));
    run(2);
    // Reads the raw log, since calls() would drop the very update lines whose order is being
    // checked.
    EXPECT_THAT(log, ElementsAre("f0 a:down", "f0 a:update", "f1 a:drag", "f1 a:update"));
}

TEST_F(PointerDispatchTest, TopmostLiveColliderOnlyAndEveryEnabledHandlerOnIt) {
    thing("under", {0, 0, 0});
    Recorder* top = thing("top", {0, 0, -1});
    top->gameObject().addComponent<Recorder>(&log, &origin, "top2");
    top->gameObject().addComponent<Recorder>(&log, &origin, "top3")->setEnabled(false);
    // This box and the inactive one lie nearer to the camera than "top", so the press reaches
    // "top" only if both are passed over.
    Recorder* hidden = thing("hidden", {0, 0, -2});
    hidden->gameObject().getComponent<BoxCollider2D>()->setEnabled(false);
    Recorder* inactive = thing("inactive", {0, 0, -3});
    inactive->gameObject().setActive(false);
    startCase();
    push(0, InputEvent::pointerDown(screenOf({0, 0})));
    push(0, InputEvent::pointerUp(screenOf({0, 0})));
    run(1);
    // The calls go out in phases: both enabled recorders get button before either gets up. The
    // disabled "top3" is absent throughout.
    EXPECT_EQ(calls(), (std::vector<std::string>{"f0 top:down", "f0 top2:down", "f0 top:button",
                                                 "f0 top2:button", "f0 top:up", "f0 top2:up"}));
}

TEST_F(PointerDispatchTest, HandlerThatDestroysItsObject) {
    Recorder* a = thing("a", {0, 0, 0});
    a->gameObject().addComponent<Recorder>(&log, &origin, "a2");
    // destroy() takes effect at the end of the frame, so "a2" still exists when its turn comes; it
    // must be skipped because its object is already condemned.
    a->onDown = [](Recorder& self) { self.engine().destroy(self.gameObject()); };
    Recorder* under = thing("under", {0, 0, 1});
    startCase();
    push(0, InputEvent::pointerDown(screenOf({0, 0})));
    // This release belongs to a press whose object is gone. It must not pass to "under", which now
    // lies at that point but was never pressed.
    push(2, InputEvent::pointerUp(screenOf({0, 0})));
    push(3, InputEvent::pointerDown(screenOf({0, 0})));
    push(3, InputEvent::pointerUp(screenOf({0, 0})));
    run(4);
    // The second handler is skipped, the press dies with the object, and the
    // next press finds what lay beneath.
    EXPECT_EQ(calls(), (std::vector<std::string>{"f0 a:down", "f3 under:down", "f3 under:button",
                                                 "f3 under:up"}));
    EXPECT_EQ(engine.findObject("a"), nullptr);
    EXPECT_EQ(PointerDispatcher::install(engine).pressed(), nullptr);
    (void)under;
}

TEST_F(PointerDispatchTest, HandlerThatDestroysOrHidesOnRelease) {
    Recorder* a = thing("a", {0, 0, 0});
    // Destroying in the button call swallows the up that would have followed it, so "a" ends with
    // button.
    a->onUpAsButton = [](Recorder& self) { self.engine().destroy(self.gameObject()); };
    Recorder* b = thing("b", {5, 0, 0});
    // Hiding in the down call stops "b2" from hearing the same press, and the release on frame 2
    // reaches neither recorder.
    b->onDown = [](Recorder& self) { self.gameObject().setActive(false); };
    b->gameObject().addComponent<Recorder>(&log, &origin, "b2");
    startCase();
    push(0, InputEvent::pointerDown(screenOf({0, 0})));
    push(0, InputEvent::pointerUp(screenOf({0, 0})));
    push(1, InputEvent::pointerDown(screenOf({5, 0})));
    push(2, InputEvent::pointerUp(screenOf({5, 0})));
    run(3);
    // A hidden object hears nothing more until it is shown again.
    EXPECT_THAT(calls(), ElementsAre("f0 a:down", "f0 a:button", "f1 b:down"));
}

TEST_F(PointerDispatchTest, HandlerThatDestroysAnotherObject) {
    Recorder* top = thing("top", {0, 0, -1});
    engine::Ref<GameObject> under(&thing("under", {0, 0, 0})->gameObject());
    // The hook runs on both presses, frames 0 and 2. By the second one the object is gone and the
    // Ref yields null, hence the check before destroying.
    top->onDown = [under](Recorder& self) {
        if (GameObject* u = under.get()) self.engine().destroy(*u);
    };
    startCase();
    push(0, InputEvent::pointerDown(screenOf({0, 0})));
    push(1, InputEvent::pointerUp(screenOf({0, 0})));
    push(2, InputEvent::pointerDown(screenOf({0, 0})));
    run(3);
    EXPECT_FALSE(under);
    EXPECT_THAT(calls(), ElementsAre("f0 top:down", "f1 top:button", "f1 top:up", "f2 top:down"));
}

TEST_F(PointerDispatchTest, NoMainCameraMeansNothingIsPressed) {
    thing("a", {0, 0, 0});
    // The camera itself stays and screenOf() still works, so the events carry coordinates that
    // would hit "a" if a main camera were found.
    camera->gameObject().setTag("Untagged");
    startCase();
    push(0, InputEvent::pointerDown(screenOf({0, 0})));
    push(1, InputEvent::pointerUp(screenOf({0, 0})));
    run(2);
    EXPECT_THAT(calls(), IsEmpty());
}

}  // namespace
