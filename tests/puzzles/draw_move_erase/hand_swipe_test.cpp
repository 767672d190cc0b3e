// The swipe hand: where each slide ends, how often it fades, that it hides
// under the finger and comes back, and that it stops cleanly when destroyed.

#include "puzzles/draw_move_erase/hand_swipe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hand_fixture.h"

namespace puzzles_test {
namespace {

// A hand at (1, 2) under a "Tutorial" object that holds the HandSwipe, and a
// target point at (-2, -3, 0).
std::string tutorial(const std::string& swipeFields) {
    return R"({"name": "Tutorial", "components": [{"type": "HandSwipe", "graphic": {"ref": "hand"})" +
           swipeFields + R"(}],
      "children": [
        {"name": "Hand", "transform": {"position": [1, 2]}, "components": [
          {"type": "SpriteRenderer", "id": "hand", "sprite": {"shape": "circle", "radius": 10}}]},
        {"name": "Target", "id": "target", "transform": {"position": [-2, -3]}}]})";
}

struct SlideCase {
    const char* name;
    std::string fields;
    engine::Vec3 end;
};
void PrintTo(const SlideCase& k, std::ostream* os) { *os << k.name; }

class HandSwipeSlideTest : public HandTest, public testing::WithParamInterface<SlideCase> {};

TEST_P(HandSwipeSlideTest, EachSlideEndsWhereItsDirectionLeadsAndTheNextStartsFromHome) {
    engine::GameObject& root = build(tutorial(GetParam().fields));
    engine::GameObject& hand = *root.findChild("Hand");
    auto* swipe = root.getComponent<HandSwipe>();
    EXPECT_EQ(swipe->originPos, engine::Vec2(1, 2));

    // duration 0.5: the slide is over by 0.5 s and the fade-out has begun.
    run(frames(0.5) + 4);
    EXPECT_NEAR(at(hand).x, GetParam().end.x, 1e-4f);
    EXPECT_NEAR(at(hand).y, GetParam().end.y, 1e-4f);
    EXPECT_LT(alphaOf(hand), 1.0f);
    // Once faded out it stands at home again, and the next slide leads the same way.
    for (int cycle = 0; cycle < 2; ++cycle) {
        float nearestHome = 1e9f;
        for (int i = 0; i < frames(0.75) + 4; ++i) {
            engine.tick();
            const engine::Vec3 p = at(hand);
            nearestHome = std::min(nearestHome, std::hypot(p.x - 1, p.y - 2));
        }
        EXPECT_LT(nearestHome, 0.05f) << "cycle " << cycle;
    }
    EXPECT_FLOAT_EQ(at(hand).z, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, HandSwipeSlideTest,
    testing::Values(SlideCase{"Up", R"(, "_swipeDirection": "Up", "range": 2, "duration": 0.5)", {1, 4, 0}},
                    SlideCase{"Down", R"(, "_swipeDirection": "Down", "range": 2, "duration": 0.5)", {1, 0, 0}},
                    SlideCase{"Left", R"(, "_swipeDirection": "Left", "range": 2, "duration": 0.5)", {-1, 2, 0}},
                    SlideCase{"Right", R"(, "_swipeDirection": "Right", "range": 2, "duration": 0.5)", {3, 2, 0}},
                    SlideCase{"None", R"(, "range": 2, "duration": 0.5)", {1, 2, 0}},
                    // A set point wins over the direction.
                    SlideCase{"ToASetPoint",
                              R"(, "_swipeDirection": "Up", "range": 2, "duration": 0.5, "customPos": {"ref": "target"})",
                              {-2, -3, 0}}),
    [](const testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST_F(HandTest, ASwipeHandWithoutADirectionStaysAndFadesOncePerSlideAndFade) {
    engine::GameObject& root = build(tutorial(R"(, "range": 3, "duration": 1)"));
    engine::GameObject& hand = *root.findChild("Hand");
    // The frames at which the alpha starts to fall from fully shown.
    std::vector<int> starts;
    float last = alphaOf(hand);
    for (int i = 0; i < frames(1.25 * 6); ++i) {
        engine.tick();
        const float now = alphaOf(hand);
        if (last >= 1.0f && now < 1.0f) starts.push_back(i);
        last = now;
    }
    // One fade per 1 s slide and 0.25 s fade-out: six in 7.5 s.
    ASSERT_GE(starts.size(), 5u);
    EXPECT_LE(starts.size(), 6u);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], frames(1.25), 2) << "between fades " << i - 1 << " and " << i;
    EXPECT_NEAR(at(hand).x, 1, 1e-5f);
    EXPECT_NEAR(at(hand).y, 2, 1e-5f);
    // Between fades it comes fully back.
    run(frames(0.6));
    EXPECT_FLOAT_EQ(alphaOf(hand), 1);
}

struct HideCase {
    const char* name;
    bool handHoldsTheSwipe;  // the HandSwipe sits on the hand's own object
};
void PrintTo(const HideCase& k, std::ostream* os) { *os << k.name; }

class HandSwipeHideTest : public HandTest, public testing::WithParamInterface<HideCase> {};

TEST_P(HandSwipeHideTest, TheHandHidesWhileTheFingerIsDownAndComesBackWhenItLifts) {
    engine::GameObject* hand = nullptr;
    if (GetParam().handHoldsTheSwipe) {
        hand = &build(R"({"name": "Hand", "transform": {"position": [1, 2]}, "components": [
            {"type": "SpriteRenderer", "id": "hand", "sprite": {"shape": "circle", "radius": 10}},
            {"type": "HandSwipe", "graphic": {"ref": "hand"}, "_swipeDirection": "Up", "range": 1, "duration": 1}]})");
    } else {
        hand = build(tutorial(R"(, "_swipeDirection": "Up", "range": 1, "duration": 1)")).findChild("Hand");
    }
    auto shown = [&] {
        return hand->activeInHierarchy() && hand->getComponent<engine::SpriteRenderer>()->enabled();
    };
    run(10);
    EXPECT_TRUE(shown());
    downAt(engine.frameCount(), {-3, -3, 0});
    run(1);
    EXPECT_FALSE(shown());
    moveTo(engine.frameCount(), {-2, -3, 0});
    run(20);
    EXPECT_FALSE(shown());
    upAt(engine.frameCount(), {-2, -3, 0});
    run(1);
    EXPECT_TRUE(shown());
    // It kept sliding while hidden: the slide is not restarted.
    EXPECT_GT(at(*hand).y, 2.1f);
}

INSTANTIATE_TEST_SUITE_P(Placements, HandSwipeHideTest,
                         testing::Values(HideCase{"HandUnderTheSwipe", false}, HideCase{"HandHoldsTheSwipe", true}),
                         [](const testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

TEST_F(HandTest, ADestroyedSwipeLeavesTheHandStill) {
    engine::GameObject& hand = build(R"({"name": "Hand", "transform": {"position": [1, 2]}, "components": [
        {"type": "SpriteRenderer", "sprite": {"shape": "circle", "radius": 10}}]})");
    // The swipe on an object of its own, pointing at the hand of another copy.
    engine::GameObject& holder = engine.createObject("Holder");
    holder.setActive(false);
    auto* swipe = holder.addComponent<HandSwipe>();
    swipe->graphic.reset(hand.getComponent<engine::SpriteRenderer>());
    swipe->_swipeDirection = SwipeDirection::Right;
    swipe->range = 2;
    swipe->duration = 0.5f;
    holder.setActive(true);
    run(frames(0.25));
    engine.destroy(holder);
    run(1);
    const engine::Vec3 halfway = at(hand);
    EXPECT_GT(halfway.x, 1.2f);
    run(frames(2));
    EXPECT_EQ(at(hand), halfway);
    EXPECT_FLOAT_EQ(alphaOf(hand), 1);
}

TEST_F(HandTest, ASwipeWithoutAGraphicSaysSoAndDoesNothing) {
    engine::GameObject& root = build(R"({"name": "Tutorial", "components": [{"type": "HandSwipe", "duration": 1}]})");
    downAt(engine.frameCount(), {0, 0, 0});
    upAt(engine.frameCount() + 1, {0, 0, 0});
    run(frames(2));
    EXPECT_TRUE(root.activeSelf());
    EXPECT_THAT(messages(engine::LogLevel::Error), testing::Contains("HandSwipe on Tutorial(Clone): no graphic to show"));
}

}  // namespace
}  // namespace puzzles_test
