// Swipe levels: a touch on a thing makes it current, a movement of more than
// 50 reference pixels on an axis classifies (horizontal first), a swipe its
// way marks the thing; a touch on empty space is a mistake, a wrong direction
// is not.

#include "puzzles/choose_sort_find/level_swipe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

TEST(SwipeClassifyTest, HorizontalFirstAndStrictlyBeyondFiftyPixels) {
    struct Case {
        engine::Vec2 move;  // now - start
        SwipeDirection expected;
    };
    const Case cases[] = {
        {{-50, 0}, SwipeDirection::None},   {{-51, 0}, SwipeDirection::Left},
        {{50, 0}, SwipeDirection::None},    {{51, 0}, SwipeDirection::Right},
        {{0, -50}, SwipeDirection::None},   {{0, -51}, SwipeDirection::Down},
        {{0, 50}, SwipeDirection::None},    {{0, 51}, SwipeDirection::Up},
        {{-60, 80}, SwipeDirection::Left},  // a diagonal counts as horizontal
        {{30, -200}, SwipeDirection::Down},
    };
    const engine::Vec2 start{500, 900};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.move.x << ", " << k.move.y);
        EXPECT_EQ(LevelSwipe::Classify(start, {start.x + k.move.x, start.y + k.move.y}), k.expected);
    }
}

TEST(SwipeExTest, DirectionsAreUnitVectors) {
    EXPECT_EQ(SwipeEx::Direction(SwipeDirection::Up), (engine::Vec2{0, 1}));
    EXPECT_EQ(SwipeEx::Direction(SwipeDirection::Down), (engine::Vec2{0, -1}));
    EXPECT_EQ(SwipeEx::Direction(SwipeDirection::Left), (engine::Vec2{-1, 0}));
    EXPECT_EQ(SwipeEx::Direction(SwipeDirection::Right), (engine::Vec2{1, 0}));
    EXPECT_EQ(SwipeEx::Direction(SwipeDirection::None), (engine::Vec2{0, 0}));
}

class LevelSwipeTest : public PuzzleTest {
protected:
    LevelSwipeTest() {
        engine::GameObject& root = engine.createObject("Level");
        level = root.addComponent<LevelSwipe>();
        level->delayWin = 0.5f;
        level->BeginLevel();
        engine.tick();
    }
    // A thing with a circle collider of radius 0.5 at `at`; its swipes counted in clicks[index].
    void thing(engine::Vec3 at, SwipeDirection direction, bool correct = true) {
        const std::size_t index = level->data.size();
        clicks.push_back(0);
        engine::GameObject& o = object("Thing" + std::to_string(index), at, &level->gameObject());
        auto* collider = o.addComponent<engine::CircleCollider2D>();
        collider->setRadius(0.5f);
        LevelSwipe::Data d;
        d.item.reset(collider);
        d.swipeDirection = direction;
        d.isCorrectable = correct;
        d.onClick.add([this, index] { ++clicks[index]; });
        level->data.push_back(std::move(d));
    }
    // Presses at `at`, moves by `pixels` (screen) and releases, a frame each.
    void swipe(engine::Vec3 at, engine::Vec2 pixels) {
        const std::int64_t f = engine.frameCount() + 1;
        const engine::Vec2 s = screenOf(at);
        input->push(f, engine::InputEvent::pointerDown(s));
        input->push(f + 1, engine::InputEvent::pointerMove({s.x + pixels.x, s.y + pixels.y}));
        input->push(f + 2, engine::InputEvent::pointerUp({s.x + pixels.x, s.y + pixels.y}));
        runTo(f + 4);
    }
    int moves() {
        int n = 0;
        for (const std::string& c : effects()) n += c == "move";
        return n;
    }

    LevelSwipe* level = nullptr;
    std::vector<int> clicks;
};

TEST_F(LevelSwipeTest, ExactlyFiftyPixelsIsNoSwipeAndFiftyOneIs) {
    thing({0, 0, 0}, SwipeDirection::Right);
    swipe({0, 0, 0}, {50, 0});
    EXPECT_EQ(clicks[0], 0);
    EXPECT_TRUE(level->currentData);
    EXPECT_EQ(moves(), 0);
    // The entry is still current: the next touch continues from the old start.
    swipe({0, 0, 0}, {51, 0});
    EXPECT_EQ(clicks[0], 1);
    EXPECT_TRUE(level->data[0].IsCorrect);
    EXPECT_EQ(moves(), 1);
}

TEST_F(LevelSwipeTest, ADiagonalCountsAsHorizontal) {
    thing({0, 0, 0}, SwipeDirection::Up);
    thing({3, 3, 0}, SwipeDirection::Left);  // keeps the level from being won
    swipe({0, 0, 0}, {-60, 80});
    EXPECT_EQ(clicks[0], 0);  // Left, not Up: no mark, no mistake
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(moves(), 1);
    EXPECT_FALSE(level->currentData);
}

TEST_F(LevelSwipeTest, AShortTouchKeepsTheEntryAndTheNextTouchIsMeasuredFromItsStart) {
    thing({0, 0, 0}, SwipeDirection::Right);
    swipe({0, 0, 0}, {20, 0});
    ASSERT_TRUE(level->currentData);
    // A touch far right of the old start, off every collider: no mistake, the swipe completes at once.
    const std::int64_t f = engine.frameCount() + 1;
    tapAt(f, {2, 0, 0});
    runTo(f + 2);
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(clicks[0], 1);
    EXPECT_TRUE(level->isWin);
}

TEST_F(LevelSwipeTest, ATouchOnEmptySpaceIsAMistakeAndAWrongDirectionIsNot) {
    thing({0, 0, 0}, SwipeDirection::Up);
    swipe({2, 2, 0}, {0, 100});
    EXPECT_EQ(mistakes(), 1);
    swipe({0, 0, 0}, {0, -100});
    EXPECT_EQ(mistakes(), 1);
    EXPECT_EQ(clicks[0], 0);
    EXPECT_THAT(effects(), testing::ElementsAre("move"));
}

TEST_F(LevelSwipeTest, SequenceModeAddressesEntriesInOrderWhateverIsTouched) {
    level->isSequence = true;
    thing({-1.5f, 0, 0}, SwipeDirection::Up);
    thing({0, 0, 0}, SwipeDirection::Down);
    thing({1.5f, 0, 0}, SwipeDirection::Left);
    swipe({1.5f, 0, 0}, {-100, 0});  // the third thing's way, but the first entry is addressed
    EXPECT_EQ(level->current, 0);
    swipe({1.5f, 0, 0}, {0, 100});
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(level->current, 1);
    swipe({1.5f, 0, 0}, {0, -100});
    swipe({-1.5f, 0, 0}, {-100, 0});
    EXPECT_EQ(level->current, 3);
    EXPECT_TRUE(level->isWin);
    EXPECT_EQ(mistakes(), 0);
    runSeconds(0.5);
    EXPECT_TRUE(level->endLevel);
}

TEST_F(LevelSwipeTest, AfterTheLastEntryOfASequenceTouchesOnThingsDoNothing) {
    level->isSequence = true;
    thing({0, 0, 0}, SwipeDirection::Up, false);  // a decoy: the level is never won
    swipe({0, 0, 0}, {0, 100});
    EXPECT_EQ(level->current, 1);  // a decoy still advances the sequence
    EXPECT_EQ(mistakes(), 1);
    swipe({0, 0, 0}, {0, 100});
    EXPECT_FALSE(level->currentData);
    EXPECT_EQ(mistakes(), 1);
    EXPECT_EQ(clicks[0], 1);
}

TEST_F(LevelSwipeTest, InTheAllModeADecoyMakesTheLevelUnwinnable) {
    thing({-1, 0, 0}, SwipeDirection::Up);
    thing({1, 0, 0}, SwipeDirection::Down, false);
    swipe({-1, 0, 0}, {0, 100});
    swipe({1, 0, 0}, {0, -100});
    EXPECT_EQ(mistakes(), 1);
    EXPECT_FALSE(level->data[1].IsCorrect);
    EXPECT_FALSE(level->isWin);
}

TEST_F(LevelSwipeTest, InTheAnyModeTheFirstCorrectSwipeWinsAndLaterInputIsIgnored) {
    level->isAny = true;
    thing({-1, 0, 0}, SwipeDirection::Up);
    thing({1, 0, 0}, SwipeDirection::Up);
    swipe({1, 0, 0}, {0, 100});
    EXPECT_TRUE(level->isWin);
    swipe({-1, 0, 0}, {0, 100});
    swipe({3, 3, 0}, {0, 100});
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(mistakes(), 0);
}

// The threshold is in reference pixels: on a half-size screen 26 pixels are 52.
TEST_F(LevelSwipeTest, TheThresholdDoesNotChangeWithTheScreenSize) {
    engine::Screen::of(engine).setSize(540, 960);
    thing({0, 0, 0}, SwipeDirection::Right);
    swipe({0, 0, 0}, {25, 0});
    EXPECT_EQ(clicks[0], 0);
    swipe({0, 0, 0}, {26, 0});
    EXPECT_EQ(clicks[0], 1);
}

TEST_F(LevelSwipeTest, ATouchOnAButtonIsIgnored) {
    uiButtonAt({0, 0, 0});
    thing({2, 2, 0}, SwipeDirection::Up);
    swipe({0, 0, 0}, {0, 100});
    EXPECT_EQ(mistakes(), 0);
}

}  // namespace
}  // namespace puzzles_test
