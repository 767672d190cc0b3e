// Find levels: the glass follows the finger within its bounds; a release on a
// hidden thing (strictly within the radius, the first in list order) finds
// it, a release elsewhere is a mistake, and finding all wins once.

#include "puzzles/choose_sort_find/level_find.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

class LevelFindTest : public PuzzleTest {
protected:
    LevelFindTest() {
        engine::GameObject& root = engine.createObject("Level");
        root.setActive(false);
        level = root.addComponent<LevelFind>();
        glass = &object("Glass", {0, -2, 0}, &root);
        level->glass.reset(glass);
        cross = object("cross", {}, &root).addComponent<engine::SpriteRenderer>();
        level->falseIcon.reset(cross);
        root.setActive(true);
        level->onMiss.add([this] { ++misses; });
        level->BeginLevel();
        engine.tick();
    }
    // A hidden thing at `at`; its onCorrect calls are counted in `found[index]`.
    void hide(engine::Vec3 at) {
        const std::size_t index = level->dataFinds.size();
        found.push_back(0);
        LevelFind::DataFind d;
        d.item.reset(&object("Thing" + std::to_string(index), at));
        d.onCorrect.add([this, index] { ++found[index]; });
        level->dataFinds.push_back(std::move(d));
    }
    // Drags the glass by its centre to `to` and lets go.
    void dragGlassTo(engine::Vec3 to) {
        const std::int64_t f = engine.frameCount() + 1;
        input->drag(f, screenOf(glass->transform().position()), screenOf(to), 10);
        runTo(f + 12);
    }
    LevelFind* level = nullptr;
    engine::GameObject* glass = nullptr;
    engine::SpriteRenderer* cross = nullptr;
    std::vector<int> found;
    int misses = 0;
};

TEST_F(LevelFindTest, ThingsAreFoundOnlyStrictlyWithinTheRadius) {
    struct Case {
        float distance;
        bool found;
    };
    for (Case k : {Case{0.49f, true}, Case{0.5f, false}, Case{0.51f, false}}) {
        SCOPED_TRACE(k.distance);
        level->dataFinds.clear();
        found.clear();
        hide({1, 1, 0});
        hide({-2, 3, 0});  // keeps the level from being won
        DataManager::SetFalseAmount(0);
        misses = 0;
        // The glass is placed exactly; a tap releases where it stands.
        glass->transform().setPosition({1 + k.distance, 1, 0});
        const std::int64_t f = engine.frameCount() + 1;
        tapAt(f, {2.5f, -4, 0});
        runTo(f + 2);
        EXPECT_EQ(found[0], k.found ? 1 : 0);
        EXPECT_EQ(mistakes(), k.found ? 0 : 1);
        EXPECT_EQ(misses, k.found ? 0 : 1);  // the miss feedback runs only on a miss
    }
}

TEST_F(LevelFindTest, OnlyTheFirstOfTwoThingsUnderTheGlassIsFoundPerRelease) {
    hide({1, 1, 0});
    hide({1.4f, 1, 0});
    dragGlassTo({1.2f, 1, 0});
    EXPECT_THAT(found, testing::ElementsAre(1, 0));
    EXPECT_FALSE(level->isWin);
    // Again over both: the first is found again (not a mistake), the second still waits.
    dragGlassTo({1.2f, 1, 0});
    EXPECT_THAT(found, testing::ElementsAre(2, 0));
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(misses, 0);
    EXPECT_THAT(haptics(), testing::ElementsAre("SoftImpact", "SoftImpact"));
    EXPECT_FALSE(cross->enabled());
    dragGlassTo({1.8f, 1, 0});
    EXPECT_THAT(found, testing::ElementsAre(2, 1));
    EXPECT_TRUE(level->isWin);
    EXPECT_TRUE(level->endLevel);
    EXPECT_FALSE(glass->activeSelf());
}

TEST_F(LevelFindTest, AfterTheWinNothingCountsAnyMore) {
    hide({1, 1, 0});
    dragGlassTo({1, 1, 0});
    ASSERT_TRUE(level->isWin);
    const auto claps = sounds();
    glass->setActive(true);
    dragGlassTo({-2, 3, 0});
    dragGlassTo({1, 1, 0});
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(sounds(), claps);  // no second completion
}

TEST_F(LevelFindTest, WithNothingHiddenTheFirstReleaseIsAMistakeAndWins) {
    const std::int64_t f = engine.frameCount() + 1;
    tapAt(f, {0, 0, 0});
    runTo(f + 2);
    EXPECT_EQ(mistakes(), 1);
    EXPECT_TRUE(level->isWin);
}

TEST_F(LevelFindTest, TheGlassStopsAtCenterPlusOrMinusTheFullSize) {
    hide({-5, 5, 0});
    level->bounds = {{0, 1.77f, 0}, {2, 2, 2}};
    const std::int64_t f = engine.frameCount() + 1;
    // Grabbed half a unit right of its centre, then dragged far up and right.
    downAt(f, {0.5f, -2, 0});
    moveTo(f + 1, {1.5f, 0, 0});
    moveTo(f + 2, {2.5f, 4.5f, 0});
    runTo(f + 3);
    const engine::Vec3 at = glass->transform().position();
    EXPECT_NEAR(at.x, 2, 1e-4);     // 0 + 2, not 0 + 1
    EXPECT_NEAR(at.y, 3.77f, 1e-4);  // 1.77 + 2
    moveTo(f + 3, {-2.5f, -4.5f, 0});
    runTo(f + 4);
    EXPECT_NEAR(glass->transform().position().x, -2, 1e-4);
    EXPECT_NEAR(glass->transform().position().y, -0.23f, 1e-4);
}

TEST_F(LevelFindTest, APressOnTheUiNeitherMovesTheGlassNorCountsARelease) {
    // The game manager is made before the level, as in the game, so it has
    // cleared IsClickOnUi by the time the level sees the release.
    engine.destroy(level->gameObject());
    run(1);
    uiButtonAt({0, -2, 0});
    engine::GameObject& root = engine.createObject("Level");
    root.setActive(false);
    level = root.addComponent<LevelFind>();
    glass = &object("Glass", {0, -2, 0}, &root);
    level->glass.reset(glass);
    root.setActive(true);
    level->BeginLevel();
    hide({1, 1, 0});
    run(1);

    dragGlassTo({1, 1, 0});
    EXPECT_EQ(glass->transform().position(), (engine::Vec3{0, -2, 0}));
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(found[0], 0);
}

TEST_F(LevelFindTest, AReleaseOutsideTheClickAreaIsIgnored) {
    hide({1, 1, 0});
    level->boundsClick = {{0, 0, 0}, {2, 2, 2}};
    const std::int64_t f = engine.frameCount() + 1;
    tapAt(f, {2, 2, 0});
    runTo(f + 2);
    EXPECT_EQ(mistakes(), 0);
    EXPECT_FALSE(level->isWin);
}

}  // namespace
}  // namespace puzzles_test
