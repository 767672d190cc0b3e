// Moving-draw levels: a drop is judged as in a moving level, and a correct
// one is drawn by the pencil before its success, callbacks, hint and win test
// come. The pencil's timing, the tools held off while it draws, traps, the
// rewind, the hint, a path or pen that is missing, a second drop while the
// pencil draws, and a small level read by the real loader.

#include "puzzles/draw_move_erase/level_moving_draw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/render/trail_renderer.h"
#include "puzzles/draw_move_erase/moving_level_fixture.h"

namespace puzzles_test {
namespace {

using engine::Vec3;

// Frames of the pencil at 60 per second: a pause, 2 ÷ N s per segment of an
// N-point path, a pause; never more than kLongestPencil.
constexpr int kPauseFrames = 15;
// A two-point path gives 120 / 2 = 60 frames for its one segment, and a three-point path 40 frames
// for each of two. The division is whole, so a count that does not divide 120 rounds down.
constexpr int segmentFrames(int points) { return 120 / points; }
// An N-point path has N - 1 segments of 120 / N frames, which stays below 120 for every N, so 15 +
// 120 + 15 = 150 frames cover a path of any length.
constexpr int kLongestPencil = kPauseFrames + 120 + kPauseFrames;

// Adds a pen and pencil paths to the moving-level fixture. Tests set up entries and callbacks
// first, then call start() and drag, and use drawOut() to get past the drawing.
class LevelMovingDrawTest : public MovingLevelTest<LevelMovingDraw> {
protected:
    LevelMovingDrawTest() {
        pen = &object("Pen", {0, 0, 0}, root);
        pen->addComponent<engine::TrailRenderer>();
        // The pen starts hidden, so an active pen later means that a drop has started a drawing.
        pen->setActive(false);
        level->pen.reset(pen);
    }
    // An entry whose object stands at `at`, belongs at `pos`, and whose
    // pencil path is `path`.
    Entry& entry(const std::string& name, Vec3 at, Vec3 pos,
                 const std::vector<Vec3>& path = {{-1, 3, 0}, {1, 3, 0}}) {
        // The qualified name is needed because this overload hides the base's entry().
        Entry& e = MovingLevelTest::entry(name, at, pos);
        for (std::size_t i = 0; i < path.size(); ++i)
            e.movePoint.emplace_back(&object(name + " point " + std::to_string(i), path[i], root));
        return e;
    }
    // Gives the entry's object an ItemDrag and lists it among the level's tools.
    ItemDrag* toolOf(Entry& e) {
        // The object must already have a collider, since the item is given whichever one is found
        // here. Tests call this before start(), so that the level starts with its tools listed.
        engine::GameObject& o = *e.target.get();
        auto* item = o.addComponent<ItemDrag>();
        item->collider.reset(o.getComponent<engine::Collider2D>());
        level->itemDrag.emplace_back(item);
        return item;
    }
    // Runs 155 frames, five more than the longest drawing, so a check after it never depends on
    // the exact frame in which the pencil ends.
    void drawOut() { runTo(engine.frameCount() + kLongestPencil + 5); }
    // The frames in which the effects source started `clip`.
    std::vector<std::int64_t> clipFrames(const std::string& clip) const {
        std::vector<std::int64_t> out;
        // The empty default lets an event without a clip be compared and skipped instead of
        // failing the lookup.
        for (auto& e : events("sound", "source", "effect"))
            if (e.value("clip", "") == clip) out.push_back(e["frame"].get<std::int64_t>());
        return out;
    }
    std::vector<std::int64_t> hapticFrames() const {
        std::vector<std::int64_t> out;
        for (auto& e : events("haptic")) out.push_back(e["frame"].get<std::int64_t>());
        return out;
    }

    engine::GameObject* pen = nullptr;
};

// One drop and what it must lead to, split into what holds at the release and what holds after the
// drawing time. The split catches a success that comes too early as well as one that never comes.
struct DropCase {
    const char* name;
    bool isInvert;
    bool correctable;
    // The drop lands at the point (within radiusCorrect) or two units off.
    bool nearPoint;
    // Expected at the release.
    bool drawn;
    int mistakes;
    // Counts onRelease, which in these cases runs only for a refused drop; a trap on its point
    // does not run it.
    int released;
    // Counts onDropCorrect, which also runs for a trap that lands on its point, although the trap
    // is never solved.
    int droppedCorrect;
    // Expected once a pencil would have finished.
    bool won;
    // True when the object ends at pos, false when it is back where it was picked up. An inverted
    // entry dropped away from its point still ends at pos.
    bool atPos;
};

class LevelMovingDrawDropTest : public LevelMovingDrawTest, public testing::WithParamInterface<DropCase> {};

TEST_P(LevelMovingDrawDropTest, JudgesTheDropAndDrawsOnlyACorrectOne) {
    const DropCase& k = GetParam();
    int released = 0, droppedCorrect = 0, correct = 0;
    Entry& key = entry("Key", {0, -3, 0}, {0, 2, 0});
    key.isInvert = k.isInvert;
    key.correctable = k.correctable;
    key.moveAction.onRelease.add([&] { ++released; });
    key.moveAction.onDropCorrect.add([&] { ++droppedCorrect; });
    key.moveAction.onCorrect.add([&] { ++correct; });
    start();
    // The near drop is 0.3 units beside pos and the far one 2.5, so the verdict does not hang on
    // the edge of the radius.
    drag({0, -3, 0}, k.nearPoint ? Vec3{0.3f, 2, 0} : Vec3{2.5f, 2, 0});

    EXPECT_EQ(pen->activeSelf(), k.drawn);
    EXPECT_EQ(level->IsDrawing(), k.drawn);
    EXPECT_EQ(key.isCorrect(), k.drawn);  // solved at the drop, before the pencil
    EXPECT_EQ(mistakes(), k.mistakes);
    EXPECT_EQ(released, k.released);
    EXPECT_EQ(droppedCorrect, k.droppedCorrect);
    // onDropCorrect has already run for a good drop, but onCorrect and the win must wait for the
    // pencil.
    EXPECT_EQ(correct, 0);
    EXPECT_FALSE(won());

    drawOut();
    EXPECT_FALSE(pen->activeSelf());
    EXPECT_EQ(correct, k.won ? 1 : 0);
    EXPECT_EQ(won(), k.won);
    // The count is the same as at the release, so the time after the drop neither adds a mistake
    // nor clears one.
    EXPECT_EQ(mistakes(), k.mistakes);
    EXPECT_EQ(clipFrames("correct").size(), k.won ? 1u : 0u);
    expectAt(key, k.atPos ? Vec3{0, 2, 0} : Vec3{0, -3, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Drops, LevelMovingDrawDropTest,
    testing::Values(DropCase{"OnThePoint", false, true, true, true, 0, 0, 1, true, true},
                    DropCase{"Elsewhere", false, true, false, false, 1, 1, 0, false, false},
                    DropCase{"InvertedOnThePointSpringsBack", true, true, true, false, 1, 1, 0, false, false},
                    DropCase{"InvertedAwayIsSolved", true, true, false, true, 0, 0, 1, true, true},
                    // A trap counts its false move at once, draws nothing, and still goes to pos.
                    DropCase{"TrapOnThePoint", false, false, true, false, 1, 0, 1, false, true}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(LevelMovingDrawTest, AThreePointPathPausesMovesTwiceAndPausesBeforeTheSuccess) {
    engine::AudioSource* loop = sharedLoopSound();

    const Vec3 a{-1, 3, 0}, b{0, 4, 0}, c{1, 3, 0};
    // The first point gets z = 5 while a has z = 0, so the position check below fails if the pen
    // takes over the point's depth.
    Entry& key = entry("Key", {0, -3, 0}, {0, 2, 0}, {{a.x, a.y, 5}, b, c});
    start();
    ASSERT_EQ(level->source.get(), loop);
    // drag() returns the frame from which the whole timeline below is measured.
    const std::int64_t r = drag({0, -3, 0}, {0, 2, 0});
    ASSERT_TRUE(key.isCorrect());
    EXPECT_EQ(pen->transform().position(), a);  // drawn at z = 0
    EXPECT_TRUE(loop->isPlaying());

    // With three points a segment takes 40 frames: the pen rests until r + 15, reaches b near r +
    // 55 and c near r + 95, and the success comes near r + 110.
    const int move = segmentFrames(3);
    runTo(r + kPauseFrames);
    EXPECT_EQ(pen->transform().position(), a);  // the first pause
    // The extra frame lets the tween land on its end point before the position is compared.
    runTo(r + kPauseFrames + move + 1);
    EXPECT_NEAR(pen->transform().position().x, b.x, 1e-3);
    EXPECT_NEAR(pen->transform().position().y, b.y, 1e-3);
    runTo(r + kPauseFrames + 2 * move + 1);
    EXPECT_NEAR(pen->transform().position().x, c.x, 1e-3);
    EXPECT_TRUE(pen->activeSelf());
    EXPECT_TRUE(clipFrames("correct").empty());  // the last pause
    EXPECT_TRUE(haptics().empty());

    drawOut();
    const std::vector<std::int64_t> correct = clipFrames("correct");
    ASSERT_EQ(correct.size(), 1u);
    // One frame of tolerance, as each pause or move can only end on a whole frame.
    EXPECT_NEAR(static_cast<double>(correct[0] - r), kPauseFrames + 2 * move + kPauseFrames, 1);
    // The haptic must fall in the very frame of the "correct" sound, not merely somewhere after
    // the drawing.
    EXPECT_THAT(hapticFrames(), testing::ElementsAre(correct[0]));
    EXPECT_THAT(haptics(), testing::ElementsAre("SoftImpact"));
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_FALSE(pen->activeSelf());
    EXPECT_TRUE(won());
}

TEST_F(LevelMovingDrawTest, TheWinRunsOnCompleteBeforeCompletingAndTheAdsCallbacksLater) {
    entry("Key", {0, -3, 0}, {0, 2, 0});
    level->delayShowItemAds = 0.5f;
    // Starts as true, so only a callback that really ran and saw isDone still false can clear it.
    bool endedAtComplete = true;
    std::int64_t completeFrame = -1, adsFrame = -1;
    level->winData.onComplete.add([&] {
        endedAtComplete = level->isDone;
        completeFrame = engine.frameCount();
    });
    level->winData.onItemShowAds.add([&] { adsFrame = engine.frameCount(); });
    start();
    drag({0, -3, 0}, {0, 2, 0});
    // Stops once onComplete has run instead of drawing out fully, so the ads callback can still be
    // seen as pending.
    ASSERT_TRUE(runUntil([&] { return completeFrame >= 0; }, kLongestPencil));
    EXPECT_FALSE(endedAtComplete);  // CompleteLevel had not yet ended the level
    EXPECT_TRUE(won());
    EXPECT_EQ(adsFrame, -1);
    runTo(completeFrame + 40);
    // The delay of 0.5 s is 30 frames, and the 40 frames run above leave room for the tolerance of
    // 2.
    EXPECT_NEAR(static_cast<double>(adsFrame - completeFrame), 30, 2);
}

TEST_F(LevelMovingDrawTest, ToolItemsCannotBePickedUpWhileThePencilDraws) {
    Entry& key = entry("Key", {-2, -3, 0}, {-2, 2, 0});
    // A second unsolved entry keeps the level from being won by the first drop, so the tools can
    // be seen coming back afterwards.
    Entry& lid = entry("Lid", {2, -3, 0}, {2, 2, 0});
    ItemDrag* keyItem = toolOf(key);
    ItemDrag* lidItem = toolOf(lid);
    start();
    drag({-2, -3, 0}, {-2, 2, 0});
    ASSERT_TRUE(level->IsDrawing());
    EXPECT_FALSE(keyItem->collider->enabled());
    // The block covers every listed tool here, the one just placed as well as the one still
    // waiting.
    EXPECT_FALSE(lidItem->collider->enabled());

    // This drag ends exactly on Lid's pos and would solve it if the pick-up worked. Lid staying
    // put with no mistake counted shows that it was never picked up, not that it was dropped
    // wrongly.
    drag({2, -3, 0}, {2, 2, 0});
    expectAt(lid, {2, -3, 0});
    EXPECT_FALSE(lidItem->isSelect);
    EXPECT_FALSE(lid.isDone);
    EXPECT_EQ(mistakes(), 0);

    drawOut();
    EXPECT_TRUE(keyItem->collider->enabled());
    EXPECT_TRUE(lidItem->collider->enabled());
    // The same drag now succeeds, which proves that only the drawing held it back.
    drag({2, -3, 0}, {2, 2, 0});
    EXPECT_TRUE(lid.isCorrect());
    drawOut();
    EXPECT_TRUE(won());
}

struct RewindCase {
    const char* name;
    bool rewindPos;
    bool isRelative;
    Vec3 expected;
};

class LevelMovingDrawRewindTest : public LevelMovingDrawTest, public testing::WithParamInterface<RewindCase> {};

TEST_P(LevelMovingDrawRewindTest, WhereTheObjectEndsAfterACorrectDrop) {
    const RewindCase& k = GetParam();
    Entry& key = entry("Key", {0, -3, 0}, {0, 2, 0});
    key.rewindPos = k.rewindPos;
    key.isRelative = k.isRelative;
    start();
    // The drop is 0.5 from pos (0.4 across and 0.3 up), near enough to be correct yet far enough
    // to tell the drop point from pos and from the start.
    drag({0, -3, 0}, {0.4f, 2.3f, 0});
    expectAt(key, k.expected);
    drawOut();
    // Checked at the drop and again here, because the end of the drawing must not move the object
    // a second time.
    expectAt(key, k.expected);
    EXPECT_TRUE(won());
}

// The three expected places differ, so each row pins one rule: rewindPos alone changes nothing
// about the end, both flags send the object back to its start, and isRelative alone leaves it at
// the drop.
INSTANTIATE_TEST_SUITE_P(
    Placements, LevelMovingDrawRewindTest,
    testing::Values(RewindCase{"RewoundStillEndsAtPos", true, false, {0, 2, 0}},
                    RewindCase{"RewoundRelativeGoesBackWhereItWasPickedUp", true, true, {0, -3, 0}},
                    RewindCase{"RelativeStaysWhereItWasDropped", false, true, {0.4f, 2.3f, 0}}),
    [](const testing::TestParamInfo<RewindCase>& info) { return std::string(info.param.name); });

struct HintCase {
    const char* name;
    bool isInvert;
    // After the pencil: the first entry's hint shows again.
    bool firstShownAgain;
};

class LevelMovingDrawHintTest : public LevelMovingDrawTest, public testing::WithParamInterface<HintCase> {};

TEST_P(LevelMovingDrawHintTest, TheHintHidesAtTheDropAndMovesOnWhenThePencilHasDrawn) {
    const HintCase& k = GetParam();
    Entry& lid = entry("Lid", {-2, -3, 0}, {-2, 2, 0});
    lid.isInvert = k.isInvert;
    // The second entry keeps the level open after the first is solved, so that there is a next
    // hint to move on to.
    entry("Pot", {2, -3, 0}, {2, 2, 0});
    engine::GameObject& first = object("hint1", {}, root);
    engine::GameObject& second = object("hint2", {}, root);
    first.setActive(false);
    second.setActive(false);
    level->hints = {engine::Ref<engine::GameObject>(&first), engine::Ref<engine::GameObject>(&second)};
    start();
    level->ShowHint();
    ASSERT_TRUE(first.activeSelf());
    // The inverted entry must be dropped away from its point to be solved: y = -1 is 3 units below
    // pos.
    drag({-2, -3, 0}, k.isInvert ? Vec3{-2, -1, 0} : Vec3{-2, 2, 0});
    ASSERT_TRUE(lid.isCorrect());
    EXPECT_FALSE(first.activeSelf());
    // Neither hint shows during the drawing; the next one has to wait for the pencil's end.
    EXPECT_FALSE(second.activeSelf());
    drawOut();
    EXPECT_EQ(first.activeSelf(), k.firstShownAgain);
    EXPECT_TRUE(second.activeSelf());
    // The index moves on in both cases, even when the inverted entry's own hint comes back.
    EXPECT_EQ(level->dataIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(Hints, LevelMovingDrawHintTest,
                         testing::Values(HintCase{"Placed", false, false}, HintCase{"Inverted", true, true}),
                         [](const testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

// The two flags say what is present, not what is missing, and each case lacks just one of them.
struct MissingCase {
    const char* name;
    bool pen;
    bool points;
    const char* error;
};

class LevelMovingDrawMissingTest : public LevelMovingDrawTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(LevelMovingDrawMissingTest, WithNothingToDrawThePlacementStillCountsAfterThePauses) {
    const MissingCase& k = GetParam();
    // A single point is enough for the case without a pen, so its error can only be about the pen.
    Entry& key = entry("Key", {0, -3, 0}, {0, 2, 0}, k.points ? std::vector<Vec3>{{0, 3, 0}} : std::vector<Vec3>{});
    if (!k.pen) level->pen.reset();
    int correct = 0;
    key.moveAction.onCorrect.add([&] { ++correct; });
    start();
    const std::int64_t r = drag({0, -3, 0}, {0, 2, 0});
    // Matches the whole list, so the error must be reported once, at the drop, and nothing else
    // may be logged as an error.
    EXPECT_THAT(messages(engine::LogLevel::Error), testing::ElementsAre(k.error));
    EXPECT_FALSE(pen->activeSelf());
    // With no segment to move along only the two pauses remain: 2 × 15 = 30 frames, and 2 to
    // spare.
    runTo(r + 2 * kPauseFrames + 2);
    EXPECT_EQ(correct, 1);
    EXPECT_THAT(effects(), testing::Contains("correct"));
    EXPECT_TRUE(won());
}

INSTANTIATE_TEST_SUITE_P(
    Missing, LevelMovingDrawMissingTest,
    testing::Values(
        MissingCase{"NoPen", false, true, "LevelMovingDraw on \"Level\": pen: not set; the placement counts without a drawing"},
        MissingCase{"NoPoint", true, false,
                    "LevelMovingDraw on \"Level\": data[0].movePoint: no point to draw; the placement counts without a "
                    "drawing"}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(LevelMovingDrawTest, ADropWhileThePencilDrawsFinishesTheFirstDrawingWithItsOwnCallbacks) {
    // Neither object is a tool, so the second can be dropped while the first is drawn.
    Entry& key = entry("Key", {-2, -3, 0}, {-2, 2, 0});
    Entry& coin = entry("Coin", {2, -3, 0}, {2, 2, 0});
    // Separate counters show whose callbacks ran; one shared counter could not tell the first
    // entry's success from the second's.
    int keyCorrect = 0, coinCorrect = 0, completes = 0;
    key.moveAction.onCorrect.add([&] { ++keyCorrect; });
    coin.moveAction.onCorrect.add([&] { ++coinCorrect; });
    level->winData.onComplete.add([&] { ++completes; });
    start();
    drag({-2, -3, 0}, {-2, 2, 0});
    ASSERT_TRUE(level->IsDrawing());
    drag({2, -3, 0}, {2, 2, 0});
    // The second drop ends the first drawing early, so Key's success has run by now while Coin's
    // waits for its own pencil.
    EXPECT_EQ(keyCorrect, 1);
    EXPECT_EQ(coinCorrect, 0);
    EXPECT_TRUE(level->IsDrawing());
    // Only the finished placement is counted; the one being drawn joins it at the end, which makes
    // 2 and wins the level.
    EXPECT_EQ(level->index, 1);
    EXPECT_FALSE(won());
    drawOut();
    EXPECT_EQ(keyCorrect, 1);
    EXPECT_EQ(coinCorrect, 1);
    // The early finish of the first drawing must not run the win as well, so onComplete comes
    // once, after the second.
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(level->index, 2);
    EXPECT_TRUE(won());
}

// Opens each script below, so that the drag is not played before the level has started and can
// react to it.
constexpr const char* kStarted = R"({"waitFor": {"kind": "level", "action": "started", "timeout": 5}})";

TEST_F(PuzzleTest, TheMovingDrawLevelIsSolvedByItsScriptAfterThePencil) {
    // The script only drags and waits for the completion. The pencil's 110 frames for three points
    // take under 2 s, well within the 5 s timeout.
    const std::string solve = std::string("[") + kStarted +
                              R"(, {"drag": {"from": [0, -3], "to": [0, 1.3], "seconds": 1}},
                                  {"waitFor": {"kind": "level", "action": "completed", "timeout": 5}}])";
    EXPECT_EQ(playScripted(908, solve), "");
    EXPECT_TRUE(completed("Level908"));
    EXPECT_THAT(effects(), testing::IsSupersetOf({"correct", "clap", "levelComplete"}));
    // The level object is still there after the completion, so its loaded data and children can be
    // inspected.
    auto* level = engine.findObjectOfType<LevelMovingDraw>();
    ASSERT_TRUE(level);
    ASSERT_EQ(level->data.size(), 1u);
    EXPECT_EQ(level->data[0].movePoint.size(), 3u);
    engine::GameObject& root = level->gameObject();
    EXPECT_TRUE(root.findChild("Smile")->activeSelf());  // the entry's onCorrect
    EXPECT_FALSE(root.findChild("Nail")->activeSelf());  // the win's onComplete
}

TEST_F(PuzzleTest, AWrongDropInTheMovingDrawLevelCountsAMistake) {
    // The wait of 3 s is longer than the 2.5 s of the longest drawing, so a win wrongly started by
    // this drop would have shown before the checks.
    const std::string mistake = std::string("[") + kStarted +
                                R"(, {"drag": {"from": [0, -3], "to": [2.5, -1], "seconds": 1}}, {"wait": 3}])";
    EXPECT_EQ(playScripted(908, mistake), "");
    EXPECT_FALSE(completed("Level908"));
    EXPECT_EQ(mistakes(), 1);
    auto* level = engine.findObjectOfType<LevelMovingDraw>();
    ASSERT_TRUE(level);
    // A refused drop must leave the pen hidden and the entry unsolved, so the object can be tried
    // again.
    EXPECT_FALSE(level->gameObject().findChild("Pen")->activeSelf());
    EXPECT_FALSE(level->data[0].isDone);
}

}  // namespace
}  // namespace puzzles_test
