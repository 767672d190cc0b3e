/*
 * Drives a real engine frame by frame and compares what probe components log with the expected
 * order of lifecycle calls. Attaching a component, toggling an object or component and calling
 * tick all append to one shared log, so each expected list reads as a timeline. The tests rely on
 * destruction being deferred to the end of a tick, while scene unloading acts at once. The last
 * test leaves the log aside and checks how parent and child transforms combine.
 */
#include "platform/engine/core/object.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "support/probe.h"

using engine::Engine;
using engine::GameObject;
using testing::ElementsAre;
using testing_support::Probe;

namespace {

class LifecycleTest : public testing::Test {
protected:
    std::vector<std::string> log;  // outlives the engine, which logs as it shuts down
    // Must stay below the log: members are destroyed in reverse order of declaration.
    Engine engine;
};

TEST_F(LifecycleTest, FullLifecycleOrder) {
    GameObject& o = engine.createObject("A");
    o.addComponent<Probe>(&log, "a");
    EXPECT_THAT(log, ElementsAre("a:awake", "a:enable"));
    engine.tick();
    engine.tick();
    engine.destroy(o);
    // Two entries from attaching, three from the first tick and two from the second make 7;
    // destroy itself adds none.
    EXPECT_EQ(log.size(), 7u);  // destruction waits for the end of the frame
    engine.tick();
    // Marked for destruction, it gets no more updates; teardown is at the end of the frame.
    EXPECT_THAT(log, ElementsAre("a:awake", "a:enable", "a:start", "a:update", "a:late", "a:update",
                                 "a:late", "a:disable", "a:destroy"));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrame) {
    GameObject& o = engine.createObject("A");
    auto* a = o.addComponent<Probe>(&log, "a");
    // The hook clears itself so that one B is made; otherwise the second frame would log another
    // b:awake and b:enable.
    a->onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        engine.createObject("B").addComponent<Probe>(&log, "b");
    };
    engine.tick();
    EXPECT_THAT(log, ElementsAre("a:awake", "a:enable", "a:start", "a:update", "b:awake", "b:enable",
                                 "a:late"));
    log.clear();
    engine.tick();
    // B's start comes before a's update because starts run as a pass of their own ahead of the
    // updates.
    EXPECT_THAT(log, ElementsAre("b:start", "a:update", "b:update", "a:late", "b:late"));
}

TEST_F(LifecycleTest, DestroyDuringUpdateKeepsPassIntact) {
    GameObject& a = engine.createObject("A");
    GameObject& b = engine.createObject("B");
    // a is updated before b, so b is already marked when its turn comes and b:update is missing
    // from the log.
    a.addComponent<Probe>(&log, "a")->onUpdate = [&](Probe&) { engine.destroy(b); };
    b.addComponent<Probe>(&log, "b");
    engine.tick();
    // Every start runs before the first update; once b is marked for destruction
    // it gets no more calls until it is torn down at the end of the frame.
    EXPECT_THAT(log, ElementsAre("a:awake", "a:enable", "b:awake", "b:enable", "a:start", "b:start",
                                 "a:update", "a:late", "b:disable", "b:destroy"));
    EXPECT_EQ(engine.findObject("B"), nullptr);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsRoutines) {
    GameObject& parent = engine.createObject("P");
    GameObject& child = engine.createChild(parent, "C");
    auto* probe = child.addComponent<Probe>(&log, "c");
    int steps = 0;
    auto routine = [](int& n) -> engine::Routine {
        while (true) {
            ++n;
            co_await engine::WaitFrame{};
        }
    };
    probe->startRoutine(routine(steps));
    engine.tick();
    // startRoutine runs the first step at once and the tick runs the second.
    EXPECT_EQ(steps, 2);
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched; it is inactive only through its parent, which is why
    // reactivating the parent is enough to enable it again.
    EXPECT_TRUE(child.activeSelf());
    engine.tick();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(log.back(), "c:disable");
    parent.setActive(true);
    EXPECT_EQ(log.back(), "c:enable");
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstActivated) {
    GameObject& o = engine.createObject("A");
    o.setActive(false);
    o.addComponent<Probe>(&log, "a");
    EXPECT_TRUE(log.empty());
    engine.tick();
    EXPECT_TRUE(log.empty());
    o.setActive(true);
    engine.tick();
    EXPECT_THAT(log, ElementsAre("a:awake", "a:enable", "a:start", "a:update", "a:late"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesOrStart) {
    GameObject& o = engine.createObject("A");
    auto* p = o.addComponent<Probe>(&log, "a");
    p->setEnabled(false);
    engine.tick();
    // Awake and enable ran on attaching, but start is held back until a frame in which the
    // component is enabled.
    EXPECT_THAT(log, ElementsAre("a:awake", "a:enable", "a:disable"));
    p->setEnabled(true);
    engine.tick();
    EXPECT_THAT(log, ElementsAre("a:awake", "a:enable", "a:disable", "a:enable", "a:start",
                                 "a:update", "a:late"));
}

TEST_F(LifecycleTest, RefGoesNullAfterDestruction) {
    GameObject& o = engine.createObject("A");
    auto* p = o.addComponent<Probe>(&log, "a");
    engine::Ref<Probe> ref(p);
    engine::Ref<GameObject> objRef(&o);
    engine.destroy(o);
    // destroy only marks the object, so references stay valid until the tick tears it down.
    EXPECT_TRUE(ref);
    engine.tick();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
}

TEST_F(LifecycleTest, SurvivorsOutliveSceneUnload) {
    engine::Scene& s = engine.createScene("Main", 1);
    GameObject& keep = engine.createObject("Keep", &s);
    GameObject& drop = engine.createObject("Drop", &s);
    keep.addComponent<Probe>(&log, "keep");
    drop.addComponent<Probe>(&log, "drop");
    engine.dontDestroyOnLoad(keep);
    std::string unloaded;
    engine.sceneUnloaded.subscribe([&](engine::Scene& sc) { unloaded = sc.name(); });
    engine.unloadScene(s);
    EXPECT_EQ(unloaded, "Main");
    // No tick runs after unloadScene, so these checks need the unload to finish inside the call.
    EXPECT_NE(engine.findObject("Keep"), nullptr);
    EXPECT_EQ(engine.findObject("Drop"), nullptr);
    EXPECT_NE(engine.findObjectOfType<Probe>(), nullptr);
}

TEST(TransformTest, WorldAndLocalCompose) {
    Engine engine;
    GameObject& parent = engine.createObject("P");
    parent.transform().setLocalPosition({1, 2, 0});
    parent.transform().setLocalRotation(90);
    parent.transform().setLocalScale({2, 2, 1});
    GameObject& child = engine.createChild(parent, "C");
    child.transform().setLocalPosition({1, 0, 0});
    // Local (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2) and moved by (1, 2),
    // which gives (1, 4).
    auto p = child.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);
    // Setting a world position has to undo the parent's transform: the local position becomes
    // (1.5, -2).
    child.transform().setPosition({5, 5, 0});
    p = child.transform().position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 5, 1e-4);
    EXPECT_EQ(parent.findChild("C"), &child);
    // Detaching keeps the world placement, so the local values take over what the parent
    // contributed: position 5 and scale 2.
    child.setParent(nullptr);
    EXPECT_NEAR(child.transform().localPosition().x, 5, 1e-4);
    EXPECT_NEAR(child.transform().localScale().x, 2, 1e-4);
}

}  // namespace
