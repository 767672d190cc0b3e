/*
 * Drives a BehaviourController on a live engine object: each test starts tweens, runs frames, then
 * reads the transform, the tween list or what the callbacks recorded. A table of starters is
 * crossed with itself to check that a new update operation ends the previous one, whatever its
 * kind. The rest covers paused time, end values, destroyed controllers and null callbacks. Nothing
 * moves until frames are run.
 */
#include "ui/behaviour_controller.h"

#include <gtest/gtest.h>

#include "ui/ui_fixture.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using ui_testing::uniform;

class BehaviourControllerTest : public ui_testing::UiTest {
protected:
    engine::GameObject& object = eng.createObject("Panel");
    BehaviourController* c = object.addComponent<BehaviourController>();
};

// Update operations of every kind, each started on its own.
struct UpdateOp {
    const char* name;
    // A plain function pointer cannot carry captures, so the counter comes in as an argument.
    // Scale, move and rotation bump it once at the start; the value and colour entries bump it
    // from their step callback.
    void (*start)(BehaviourController&, int* steps);
};
const UpdateOp kUpdateOps[] = {
    {"ScaleUpdate",
     [](BehaviourController& c, int* s) {
         c.ScaleUpdate({2, 2, 2});
         ++*s;
     }},
    {"MoveUpdate",
     [](BehaviourController& c, int* s) {
         c.MoveUpdate({3, 0, 0});
         ++*s;
     }},
    {"MoveUpdateLocal",
     [](BehaviourController& c, int* s) {
         c.MoveUpdateLocal({0, 3, 0});
         ++*s;
     }},
    {"RotationUpdate",
     [](BehaviourController& c, int* s) {
         c.RotationUpdate({0, 0, 90});
         ++*s;
     }},
    {"UpdateValue",
     [](BehaviourController& c, int* s) { c.UpdateValue(0.0f, 1.0f, [s](float) { ++*s; }); }},
    {"UpdateValue2",
     [](BehaviourController& c, int* s) {
         c.UpdateValue(Vec2{}, Vec2{1, 1}, [s](Vec2) { ++*s; });
     }},
    {"UpdateColor",
     [](BehaviourController& c, int* s) {
         c.UpdateColor(Color::black(), Color::white(), [s](Color) { ++*s; });
     }},
};

TEST_F(BehaviourControllerTest, AnUpdateOperationStopsTheOneBeforeOfAnyKind) {
    for (const UpdateOp& first : kUpdateOps) {
        for (const UpdateOp& second : kUpdateOps) {
            int steps = 0;
            first.start(*c, &steps);
            // Copied now, because the second start puts its own tween's id in c->id.
            const engine::TweenId firstId = c->id;
            frames(3);
            second.start(*c, &steps);
            EXPECT_FALSE(tweens().isAlive(firstId)) << first.name << " then " << second.name;
            EXPECT_TRUE(tweens().isAlive(c->id)) << first.name << " then " << second.name;
            // The value and colour tweens hold the address of this pass's steps, so they must end
            // before it goes out of scope.
            tweens().killAll();
        }
    }
}

TEST_F(BehaviourControllerTest, ScaleToKeepsGoingWhenPausedAndScaleToCloseDoesNot) {
    eng.time().setTimeScale(0);
    bool opened = false, closed = false;
    c->ScaleTo({2, 2, 2}, [&] { opened = true; });
    frames(framesFor(c->timePerforme));
    EXPECT_TRUE(opened);
    EXPECT_EQ(uniform(object), 2);

    c->ScaleToClose({0, 0, 0}, [&] { closed = true; });
    frames(30);
    EXPECT_FALSE(closed);
    // The close was only held up by the zero time scale, not dropped: with the scale back at 1 it
    // runs to its end.
    eng.time().setTimeScale(1);
    frames(framesFor(c->timeClose));
    EXPECT_TRUE(closed);
    EXPECT_EQ(uniform(object), 0);
}

TEST_F(BehaviourControllerTest, PerformingTweensUseTheSpringAndLandOnTheirEnds) {
    float highest = 0;
    // The peak is sampled on each step, since the overshoot has gone again by the time the tween
    // ends.
    c->ScaleTo({1.5f, 1.5f, 1.5f}, [] {}).onUpdate([&] {
        highest = std::max(highest, uniform(object));
    });
    frames(framesFor(0.3f));
    EXPECT_GT(highest, 1.5f);  // the spring overshoots
    EXPECT_EQ(uniform(object), 1.5f);

    // Both run over the same frames and both arrive, so these two do not stop each other as the
    // update operations do.
    c->MoveToPos({1, 2, 0});
    c->RotationTo({0, 0, 45});
    frames(framesFor(0.3f));
    EXPECT_EQ(object.transform().position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(object.transform().rotation(), 45);
}

TEST_F(BehaviourControllerTest, UpdateValueReportsEveryStepAndEndsOnTheLastValue) {
    std::vector<float> seen;
    bool done = false;
    // Set before the start: a spring would pass 20 and come back, and the values would no longer
    // be sorted.
    c->easeType = engine::Ease::Linear;
    c->UpdateValue(
        10.0f, 20.0f, [&](float v) { seen.push_back(v); }, [&] { done = true; });
    frames(framesFor(0.3f));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 10);
    EXPECT_EQ(seen.back(), 20);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(done);
}

TEST_F(BehaviourControllerTest, NothingCallsBackIntoADestroyedController) {
    int called = 0;
    c->ScaleTo({2, 2, 2}, [&] { ++called; });
    c->UpdateValue(0.0f, 1.0f, [&](float) { ++called; });
    frames(2);
    eng.destroy(*c);
    frames(1);  // gone at the end of this frame
    // Steps up to the frame that removes the controller may still count; only calls after it are
    // forbidden.
    called = 0;
    frames(framesFor(0.3f));
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(object.isAlive());
}

TEST_F(BehaviourControllerTest, AMissingCallbackIsSkipped) {
    c->ScaleTo({2, 2, 2}, nullptr);
    c->UpdateValue(0.0f, 1.0f, nullptr, nullptr);
    frames(framesFor(0.3f));
    EXPECT_EQ(uniform(object), 2);
}

}  // namespace
