// Pick-item levels: a tap probes a small circle; a correct thing is marked, a
// decoy is two mistakes, empty play area one; the first correct tap wins in
// the any mode, every correct thing in the all mode.

#include "puzzles/choose_sort_find/level_pick_item.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "puzzles/choose_sort_find/item_glass.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

class LevelPickItemTest : public PuzzleTest {
protected:
    LevelPickItemTest() {
        engine::GameObject& root = engine.createObject("Level");
        root.setActive(false);
        level = root.addComponent<LevelPickItem>();
        level->delayWin = 0.5f;
        engine::GameObject& crossObject = object("cross", {}, &root);
        crossObject.setActive(false);
        cross = crossObject.addComponent<engine::SpriteRenderer>();
        level->falseIcon.reset(cross);
        root.setActive(true);
        level->BeginLevel();
        engine.tick();
    }
    // A thing with a circle collider of radius 0.5 at `at`; taps counted in clicks[index].
    void thing(engine::Vec3 at, bool correct) {
        const std::size_t index = level->data.size();
        clicks.push_back(0);
        engine::GameObject& o = object("Thing" + std::to_string(index), at, &level->gameObject());
        o.addComponent<engine::CircleCollider2D>()->setRadius(0.5f);
        LevelPickItem::Data d;
        d.item.reset(&o);
        d.isCorrectable = correct;
        d.onClick.add([this, index] { ++clicks[index]; });
        level->data.push_back(std::move(d));
    }
    void tap(engine::Vec3 at, int framesAfter = 2) {
        const std::int64_t f = engine.frameCount() + 1;
        tapAt(f, at);
        runTo(f + framesAfter);
    }
    int stars() { return rootsNamed("Star(Clone)"); }

    LevelPickItem* level = nullptr;
    engine::SpriteRenderer* cross = nullptr;
    std::vector<int> clicks;
};

// The probe is a circle of 0.1 units: a tap just beside the thing is a miss.
TEST_F(LevelPickItemTest, TheTapCircleIsSmall) {
    thing({0, 0, 0}, true);
    thing({3, 3, 0}, true);  // keeps the level from being won
    struct Case {
        float x;
        bool hits;
    };
    for (Case k : {Case{0.55f, true}, Case{0.65f, false}}) {
        SCOPED_TRACE(k.x);
        clicks[0] = 0;
        DataManager::SetFalseAmount(0);
        tap({k.x, 0, 0});
        EXPECT_EQ(clicks[0], k.hits ? 1 : 0);
        EXPECT_EQ(mistakes(), k.hits ? 0 : 1);
    }
}

TEST_F(LevelPickItemTest, ADecoyIsTwoMistakesAfterItsClickAndStar) {
    thing({-1, 0, 0}, false);
    thing({1, 0, 0}, true);
    tap({-1, 0, 0});
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(stars(), 1);
    EXPECT_EQ(mistakes(), 2);  // Warning, then the cross
    EXPECT_TRUE(cross->gameObject().activeSelf());
    EXPECT_EQ(cross->transform().localPosition(), (engine::Vec3{-1, 0, 0}));
    EXPECT_THAT(effects(), testing::ElementsAre("wrong", "wrong"));
    EXPECT_FALSE(level->data[0].IsCorrect);
    EXPECT_FALSE(level->isWin);
    // While the cross is still on screen a second decoy tap counts once: the
    // third mistake, which resets the counter.
    tap({-1, 0, 0});
    EXPECT_EQ(mistakes(), 0);
}

TEST_F(LevelPickItemTest, InTheAnyModeTheFirstCorrectTapWins) {
    level->isAny = true;
    thing({-1, 0, 0}, true);
    thing({1, 0, 0}, true);
    tap({1, 0, 0});
    EXPECT_TRUE(level->isWin);
    EXPECT_FALSE(level->endLevel);  // the win plays delayWin later
    tap({-1, 0, 0});
    EXPECT_EQ(clicks[0], 0);  // taps are ignored from the win on
    runSeconds(0.5);
    EXPECT_TRUE(level->endLevel);
    EXPECT_THAT(effects(), testing::ElementsAre("correct", "clap", "levelComplete"));
}

TEST_F(LevelPickItemTest, InTheAllModeEveryCorrectThingMustBeTappedOnce) {
    thing({-1.5f, 0, 0}, true);
    thing({0, 0, 0}, true);
    thing({1.5f, 0, 0}, true);
    tap({-1.5f, 0, 0});
    tap({-1.5f, 0, 0});  // the same thing twice counts once
    EXPECT_EQ(clicks[0], 2);
    EXPECT_EQ(stars(), 2);
    tap({0, 0, 0});
    EXPECT_FALSE(level->isWin);
    tap({1.5f, 0, 0});
    EXPECT_TRUE(level->isWin);
    EXPECT_EQ(mistakes(), 0);
}

TEST_F(LevelPickItemTest, AllModeWithADecoyCanNeverBeWon) {
    thing({-1, 0, 0}, true);
    thing({1, 0, 0}, false);
    tap({-1, 0, 0});
    EXPECT_FALSE(level->isWin);
}

TEST_F(LevelPickItemTest, TapsWhileChoosingIsPausedAreIgnored) {
    thing({0, 0, 0}, true);
    thing({2, 2, 0}, true);
    level->SetDelayChoose(0.5f);
    tap({0, 0, 0});
    tap({1, -1, 0});
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(mistakes(), 0);
    runSeconds(0.5);
    tap({0, 0, 0});
    EXPECT_EQ(clicks[0], 1);
}

TEST_F(LevelPickItemTest, ATapOutsideThePlayAreaIsIgnored) {
    engine.createObject("GameManager").addComponent<GameManager>()->Bounds = {{0, 0, 0}, {2, 2, 2}};
    thing({3, 3, 0}, true);
    tap({2, 0, 0});
    EXPECT_EQ(mistakes(), 0);
    tap({0.5f, 0, 0});
    EXPECT_EQ(mistakes(), 1);
}

TEST_F(LevelPickItemTest, ATapOnAButtonIsNotAMistake) {
    uiButtonAt({0, 0, 0});
    thing({2, 2, 0}, true);
    tap({0, 0, 0});
    EXPECT_EQ(mistakes(), 0);
}

TEST(ItemGlassTest, APickedUpGlassGrowsToTwiceItsSize) {
    engine::Engine eng;
    engine::GameObject& o = eng.createObject("Glass");
    o.transform().setLocalScale({1.5f, 1.5f, 1});
    auto* glass = o.addComponent<ItemGlass>();
    eng.tick();
    glass->OnSelect();
    for (int i = 0; i < 20; ++i) eng.tick();
    EXPECT_NEAR(o.transform().localScale().x, 3, 1e-4);
    EXPECT_TRUE(glass->isSelect);
}

}  // namespace
}  // namespace puzzles_test
