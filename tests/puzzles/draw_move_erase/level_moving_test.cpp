// Moving levels: how a drop is judged against the target entries (plain,
// inverted, trap, relative, rewound, in sequence, any), the objects that are
// no entry's target, and a small level read by the real loader.

#include "puzzles/draw_move_erase/level_moving.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/animation/skeleton_animation.h"
#include "puzzles/draw_move_erase/moving_level_fixture.h"
#include "support/skeleton_fixture.h"

namespace puzzles_test {
namespace {

using engine::Vec3;

using LevelMovingTest = MovingLevelTest<LevelMoving>;

// For a plain entry solved equals nearPoint; isInvert turns that round. The four rows below cover
// each pairing of the two flags.
struct DropCase {
    const char* name;
    bool isInvert;
    // The drop lands at the point (within radiusCorrect) or two units off.
    bool nearPoint;
    bool solved;
};

class LevelMovingDropTest : public LevelMovingTest, public testing::WithParamInterface<DropCase> {};

TEST_P(LevelMovingDropTest, JudgesTheDrop) {
    const DropCase& k = GetParam();
    int released = 0, correct = 0;
    LevelMoving::DataMove& key = entry("Key", {0, -3, 0}, {0, 2, 0});
    // The root stays inactive until start(), so the flag and both listeners are in place before
    // the level wakes.
    key.isInvert = k.isInvert;
    key.moveAction.onRelease.add([&] { ++released; });
    key.moveAction.onCorrect.add([&] { ++correct; });
    start();
    // With pos at (0, 2) and the fixture's radiusCorrect of 1, the near drop is 0.3 units off and
    // the far one 2.5. The inverted far drop is solved, so that object still ends at (0, 2) and
    // not where it was let go.
    const Vec3 drop = k.nearPoint ? Vec3{0.3f, 2, 0} : Vec3{2.5f, 2, 0};
    drag({0, -3, 0}, drop);
    EXPECT_EQ(key.isCorrect(), k.solved);
    // The key is the only entry, so solving it must win the level as well.
    EXPECT_EQ(won(), k.solved);
    EXPECT_EQ(mistakes(), k.solved ? 0 : 1);
    EXPECT_EQ(released, k.solved ? 0 : 1);
    EXPECT_EQ(correct, k.solved ? 1 : 0);
    // Solved: put at pos; not solved: back where it was picked up.
    expectAt(key, k.solved ? Vec3{0, 2, 0} : Vec3{0, -3, 0});
    if (k.solved) {
        EXPECT_THAT(effects(), testing::Contains("correct"));
    }
}

// The lambda turns each row's name into the test's suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Drops, LevelMovingDropTest,
    testing::Values(DropCase{"OnThePoint", false, true, true}, DropCase{"Elsewhere", false, false, false},
                    DropCase{"InvertedOnThePointSpringsBack", true, true, false},
                    DropCase{"InvertedAwayIsSolved", true, false, true}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(LevelMovingTest, ADropExactlyTheRadiusAwayCountsAsElsewhere) {
    // The radius is set, while the object is held, to the distance it then
    // has: exactly that far is elsewhere, a hair nearer is on the point.
    LevelMoving::DataMove& first = entry("First", {-2, -3, 0}, {-2, 2, 0});
    // Appending this entry leaves the reference to the first one valid only because the fixture
    // reserves room for eight; a test that adds more could not keep such references.
    LevelMoving::DataMove& second = entry("Second", {2, -3, 0}, {2, 2, 0});
    start();
    // Presses at f and moves at f + 1, then stops with frame f + 3 not yet run, so the object is
    // still held at its final place when the radius is set. The release at f + 3 is then judged
    // against that radius.
    auto dropWithRadiusAbove = [&](LevelMoving::DataMove& e, Vec3 from, Vec3 to, float extra) {
        const std::int64_t f = engine.frameCount() + 1;
        downAt(f, from);
        moveTo(f + 1, to);
        runTo(f + 3);
        // The drop lies about 0.81 units from the point. Taking the value from GetRange() instead
        // of writing it out makes the tie exact, with no rounding between the two.
        level->radiusCorrect = e.GetRange() + extra;
        upAt(f + 3, to);
        runTo(f + 5);
    };
    // With nothing added, distance and radius are equal, which pins the comparison as strictly
    // less than.
    dropWithRadiusAbove(first, {-2, -3, 0}, {-1.6f, 1.3f, 0}, 0);
    EXPECT_FALSE(first.isCorrect());
    expectAt(first, {-2, -3, 0});
    EXPECT_EQ(mistakes(), 1);
    dropWithRadiusAbove(second, {2, -3, 0}, {2.4f, 1.3f, 0}, 1e-3f);
    EXPECT_TRUE(second.isCorrect());
    EXPECT_EQ(mistakes(), 1);
}

TEST_F(LevelMovingTest, TheSecondEntryFirstReturnsWithOneFalseMoveEvenOnItsPlace) {
    level->isSequence = true;
    LevelMoving::DataMove& lid = entry("Lid", {-2, -3, 0}, {-2, 2, 0});
    LevelMoving::DataMove& pot = entry("Pot", {2, -3, 0}, {2, 2, 0});
    engine::GameObject& cross = object("cross", {0, 0, 0});
    // The icon starts switched off, so finding it active later shows that the level raised it.
    level->falseIcon.reset(cross.addComponent<engine::SpriteRenderer>());
    cross.setActive(false);
    auto* item = pot.target.get()->addComponent<ItemDrag>();
    item->collider.reset(pot.target.get()->getComponent<engine::Collider2D>());
    start();
    // This is exactly Pot's own point, so distance cannot be the reason for the refusal; only the
    // order can.
    drag({2, -3, 0}, {2, 2, 0});
    expectAt(pot, {2, -3, 0});
    EXPECT_FALSE(pot.isCorrect());
    // Unlike a trap dropped on its point, an entry refused for its order is not marked done and
    // can be tried again.
    EXPECT_FALSE(pot.isDone);
    EXPECT_TRUE(cross.activeSelf());
    EXPECT_EQ(mistakes(), 1);  // the cross and no second count
    // In order, both go.
    runTo(engine.frameCount() + 120);
    // Placing Lid makes Pot the entry whose turn it is, so the very drop that failed above is now
    // accepted.
    drag({-2, -3, 0}, {-2, 2, 0});
    drag({2, -3, 0}, {2, 2, 0});
    EXPECT_TRUE(lid.isCorrect());
    EXPECT_TRUE(pot.isCorrect());
    EXPECT_TRUE(won());
}

TEST_F(LevelMovingTest, APressOnASolvedEntryLiftsItsLookButDoesNotDragIt) {
    LevelMoving::DataMove& key = entry("Key", {0, -3, 0}, {0, 2, 0});
    // A second, unsolved entry keeps the level from being won by the first drag, since a won level
    // takes no more input.
    entry("Other", {3, -3, 0}, {3, 2, 0});
    auto* item = key.target.get()->addComponent<ItemDrag>();
    item->collider.reset(key.target.get()->getComponent<engine::Collider2D>());
    start();
    drag({0, -3, 0}, {0, 2, 0});
    ASSERT_TRUE(key.isCorrect());
    ASSERT_FALSE(won());
    const std::int64_t f = engine.frameCount() + 1;
    downAt(f, {0, 2, 0});
    moveTo(f + 1, {1, 0, 0});
    runTo(f + 20);  // longer than the picked-up look takes to switch the collider off
    EXPECT_TRUE(item->isSelect);
    EXPECT_FALSE(item->collider->enabled());
    // The pointer is at (1, 0) by now, yet the key has not left its point.
    expectAt(key, {0, 2, 0});
    upAt(f + 20, {1, 0, 0});
    runTo(f + 22);
    EXPECT_TRUE(item->collider->enabled());  // the release puts the look back
    expectAt(key, {0, 2, 0});
    // Letting go at (1, 0), more than two units from the point, is not judged as a drop because
    // nothing was being dragged.
    EXPECT_EQ(mistakes(), 0);
}

TEST_F(LevelMovingTest, AnObjectThatIsNoTargetIsDraggedAndGoesHome) {
    entry("Key", {0, -3, 0}, {0, 2, 0});
    engine::GameObject& cross = object("cross", {0, 0, 0});
    level->falseIcon.reset(cross.addComponent<engine::SpriteRenderer>());
    cross.setActive(false);
    // Neither Stone nor Shell is in level->data. Stone has just a collider while Shell also has an
    // ItemDrag, and that difference decides whether a failed drop counts as a mistake.
    engine::GameObject& stone = object("Stone", {-2, -3, 0}, root);
    stone.addComponent<engine::BoxCollider2D>()->setSize({0.4f, 0.4f});
    ItemDrag* shell = tool("Shell", {2, -3, 0}, LevelType::DragAndDrop);
    start();
    const std::int64_t f = engine.frameCount() + 1;
    downAt(f, {-2, -3, 0});
    moveTo(f + 1, {-1, 0, 0});
    // Frame f + 3 holds the release, so stopping before it lets the test look at the stone while
    // it is still held.
    runTo(f + 3);
    EXPECT_NEAR(stone.transform().position().y, 0, 1e-3);  // its centre under the finger
    upAt(f + 3, {-1, 0, 0});
    runTo(f + 5);
    EXPECT_NEAR(stone.transform().position().x, -2, 1e-3);
    EXPECT_FALSE(cross.activeSelf());  // no item: no cross
    EXPECT_EQ(mistakes(), 0);
    // The drop is on Key's point, but Shell is not Key's target, so it solves nothing and counts
    // as a false move.
    drag({2, -3, 0}, {0, 2, 0});
    EXPECT_NEAR(shell->transform().position().x, 2, 1e-3);
    EXPECT_TRUE(cross.activeSelf());
    EXPECT_EQ(mistakes(), 1);
    EXPECT_FALSE(won());
}

TEST_F(LevelMovingTest, OfOverlappingObjectsThePressTakesTheTopmost) {
    // Nearer the camera beats made later.
    LevelMoving::DataMove& front = entry("Front", {0, -3, -1}, {0, 2, -1});
    // The boxes are 0.4 wide: Front spans x from -0.2 to 0.2 and Back from -0.1 to 0.3, so the
    // press at 0.05 hits both. Back is made later, so creation order alone would favour it.
    LevelMoving::DataMove& back = entry("Back", {0.1f, -3, 0}, {3, 2, 0});
    start();
    drag({0.05f, -3, 0}, {0.05f, 2, 0});
    EXPECT_TRUE(front.isCorrect());
    EXPECT_NEAR(at(back).x, 0.1f, 1e-3);
    EXPECT_NEAR(at(back).y, -3, 1e-3);
}

TEST_F(LevelMovingTest, WithAnyTheFirstSolvedEntryWins) {
    level->isAny = true;
    entry("Key", {0, -3, 0}, {0, 2, 0});
    // Coin is second in the list, so winning with it shows that isAny needs neither the first
    // entry nor all of them.
    LevelMoving::DataMove& coin = entry("Coin", {3, -3, 0}, {3, 2, 0});
    int completes = 0;
    level->winData.onComplete.add([&] { ++completes; });
    start();
    drag({3, -3, 0}, {3, 2, 0});
    EXPECT_TRUE(coin.isCorrect());
    EXPECT_TRUE(won());
    EXPECT_EQ(completes, 1);
    // Input has stopped.
    drag({0, -3, 0}, {0, 2, 0});
    // Key was dragged right onto its point after the win; staying unsolved shows that the drag was
    // ignored.
    EXPECT_FALSE(level->data[0].isCorrect());
}

TEST_F(LevelMovingTest, ATrapCountsAFalseMoveAndStaysDraggable) {
    LevelMoving::DataMove& bait = entry("Bait", {0, -3, 0}, {0, 2, 0});
    // An entry that is not correctable is still put at pos by a near drop and marked done, but it
    // counts as a mistake and never as correct.
    bait.correctable = false;
    entry("Key", {3, -3, 0}, {3, 2, 0});
    start();
    drag({0, -3, 0}, {0, 2, 0});
    EXPECT_EQ(mistakes(), 1);
    EXPECT_TRUE(bait.isDone);
    EXPECT_FALSE(bait.isCorrect());
    expectAt(bait, {0, 2, 0});
    // The drag starts from (0, 2), where the bait now lies, and ends about 2.8 units away. It goes
    // back to this pick-up place, not to its first place at (0, -3).
    drag({0, 2, 0}, {-2, 0, 0});
    expectAt(bait, {0, 2, 0});  // dropped off its point: back to where it was picked up
    EXPECT_EQ(mistakes(), 2);
}

TEST_F(LevelMovingTest, ARelativeEntryStaysWhereItWasDropped) {
    LevelMoving::DataMove& key = entry("Key", {0, -3, 0}, {0, 2, 0});
    key.isRelative = true;
    start();
    // About 0.58 units from the point, inside the radius of 1. A plain entry would be moved to (0,
    // 2) from here.
    drag({0, -3, 0}, {0.5f, 2.3f, 0});
    EXPECT_TRUE(key.isCorrect());
    expectAt(key, {0.5f, 2.3f, 0});
}

TEST_F(LevelMovingTest, ARewoundEntryReturnsAfterItsAnimationStarts) {
    LevelMoving::DataMove& key = entry("Key", {0, -3, 0}, {0, 2, 0});
    key.rewindPos = true;
    auto* skeleton = key.target.get()->addComponent<engine::SkeletonAnimation>();
    skeleton->setSkeletonData(testing_support::testSkeleton());
    key.dataAnimations.push_back(DataAnimation{{"wave"}, false, skeleton});
    Vec3 whenPlaced;
    // Records the position at the moment of the callback, because by the end of the drag the key
    // has already gone back.
    key.moveAction.onCorrect.add([&] { whenPlaced = at(key); });
    start();
    drag({0, -3, 0}, {0, 2, 0});
    EXPECT_TRUE(key.isCorrect());
    EXPECT_NEAR(whenPlaced.y, 2, 1e-3);  // it was put at pos first
    expectAt(key, {0, -3, 0});
    // Asserted, not just expected, because the next line dereferences the track.
    ASSERT_TRUE(skeleton->state()->current(0));
    EXPECT_EQ(skeleton->state()->current(0)->animationName(), "wave");
}

TEST_F(LevelMovingTest, TheHintMovesOnToTheNextEntryNotPlaced) {
    entry("Lid", {-2, -3, 0}, {-2, 2, 0});
    entry("Pot", {2, -3, 0}, {2, 2, 0});
    engine::GameObject& first = object("hint1", {}, root);
    engine::GameObject& second = object("hint2", {}, root);
    first.setActive(false);
    second.setActive(false);
    // Hints pair with entries by index: the first belongs to Lid, the second to Pot.
    level->hints = {engine::Ref<engine::GameObject>(&first), engine::Ref<engine::GameObject>(&second)};
    start();
    level->ShowHint();
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    // ShowHint() is not called again; placing Lid is enough to swap the hints.
    drag({-2, -3, 0}, {-2, 2, 0});
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
}

// First step of both scripts below; it holds the drag back until the level reports that it has
// started.
constexpr const char* kStarted = R"({"waitFor": {"kind": "level", "action": "started", "timeout": 5}})";

TEST_F(PuzzleTest, TheMovingLevelIsSolvedByItsScriptAndNotByAWrongDrop) {
    const std::string solve = std::string("[") + kStarted +
                              R"(, {"drag": {"from": [0, -3], "to": [0, 1.8], "seconds": 1}},
                                  {"waitFor": {"kind": "level", "action": "completed", "timeout": 5}}])";
    // An empty text means that every step ran, including the final wait for the completed event.
    // The drop at y 1.8 is 0.2 below the entry's pos.y of 2, well within the level's radius of
    // 0.8.
    EXPECT_EQ(playScripted(907, solve), "");
    EXPECT_TRUE(completed("Level907"));
    EXPECT_THAT(effects(), testing::IsSupersetOf({"correct", "clap", "levelComplete"}));
}

TEST_F(PuzzleTest, AWrongDropInTheMovingLevelCountsAMistake) {
    // The drop is three units below the entry's point, far outside the radius. The closing wait
    // keeps frames running after the release, so the verdict is in before the script ends.
    const std::string mistake = std::string("[") + kStarted +
                                R"(, {"drag": {"from": [0, -3], "to": [2.5, -1], "seconds": 1}}, {"wait": 1}])";
    EXPECT_EQ(playScripted(907, mistake), "");
    EXPECT_FALSE(completed("Level907"));
    EXPECT_EQ(mistakes(), 1);
    auto* level = engine.findObjectOfType<LevelMoving>();
    ASSERT_TRUE(level);
    // This value and the position below come from the level file, which shows that the loader
    // filled the fields.
    EXPECT_FLOAT_EQ(level->radiusCorrect, 0.8f);
    ASSERT_EQ(level->data.size(), 1u);
    EXPECT_FLOAT_EQ(level->data[0].pos.y, 2);
}

}  // namespace
}  // namespace puzzles_test
