// Draw levels: the verdict on a stroke (more than half inside the target's
// box, enough points, joined anchors either way), how the finger's samples
// become the stroke, and the pencil that traces a path in a win animation.

#include "puzzles/draw_move_erase/level_draw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "puzzles/draw_move_erase/pencil_draw.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

// `inside` points in the target box, then `outside` points beyond it.
std::vector<engine::Vec3> stroke(int inside, int outside) {
    std::vector<engine::Vec3> p;
    for (int i = 0; i < inside; ++i) p.push_back({-0.9f + 0.05f * i, 0.5f, 0});
    for (int i = 0; i < outside; ++i) p.push_back({2 + 0.05f * i, 0.5f, 0});
    return p;
}

class LevelDrawTest : public PuzzleTest {
protected:
    LevelDrawTest() {
        engine::GameObject& root = engine.createObject("Level");
        root.setActive(false);
        level = root.addComponent<LevelDraw>();
        line = object("Stroke", {}, &root).addComponent<engine::LineRenderer>();
        // The target box spans x, y in [-1, 1].
        engine::GameObject& target = object("Target", {0, 0, 0}, &root);
        target.addComponent<engine::BoxCollider2D>()->setSize({2, 2});
        level->collider2D.reset(target.getComponent<engine::Collider2D>());
        level->lineRenderer.reset(line);
        root.setActive(true);
        engine.tick();
    }
    LevelDraw* level = nullptr;
    engine::LineRenderer* line = nullptr;
};

struct VerdictCase {
    const char* name;
    std::vector<engine::Vec3> points;
    bool isConnect = false;
    float minPoint = 0;
    bool correct;
};

class LevelDrawVerdictTest : public LevelDrawTest, public testing::WithParamInterface<VerdictCase> {};

TEST_P(LevelDrawVerdictTest, JudgesTheStroke) {
    const VerdictCase& k = GetParam();
    level->isConnect = k.isConnect;
    level->start = {-0.8f, 0};
    level->end = {0.8f, 0};
    level->rangeConnect = 0.3f;
    level->minPoint = k.minPoint;
    int wrongRuns = 0;
    level->wrongAction.add([&wrongRuns] { ++wrongRuns; });
    line->setPositions(k.points);
    level->CheckCorrect();
    EXPECT_EQ(wrongRuns, k.correct ? 0 : 1);
    EXPECT_EQ(level->isWin, k.correct);
    EXPECT_EQ(level->endLevel, k.correct);
    EXPECT_EQ(mistakes(), k.correct ? 0 : 1);
    EXPECT_EQ(count(k.correct ? "Correct" : "Incorrect"), 1);
}

// A gentle curve from `from` to `to`.
std::vector<engine::Vec3> joining(engine::Vec2 from, engine::Vec2 to) {
    std::vector<engine::Vec3> p;
    for (int i = 0; i <= 10; ++i) {
        const float t = i / 10.0f;
        p.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t + 0.4f * t * (1 - t), 0});
    }
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, LevelDrawVerdictTest,
    testing::Values(
        VerdictCase{"HalfInsideIsWrong", stroke(10, 10), false, 0, false},
        VerdictCase{"ElevenOfTwentyIsRight", stroke(11, 9), false, 0, true},
        VerdictCase{"TooFewPointsIsWrong", stroke(29, 0), false, 30, false},
        VerdictCase{"EnoughPointsIsRight", stroke(30, 0), false, 30, true},
        VerdictCase{"StartToEnd", joining({-0.8f, 0}, {0.8f, 0}), true, 0, true},
        VerdictCase{"EndToStart", joining({0.8f, 0}, {-0.8f, 0}), true, 0, true},
        // One end near an anchor, the other near neither.
        VerdictCase{"OneEndLoose", joining({-0.8f, 0}, {0.2f, 0.6f}), true, 0, false},
        // Drawn with isConnect off, the anchors do not matter.
        VerdictCase{"AnchorsIgnoredWhenNotConnecting", joining({0.2f, 0.6f}, {0, -0.5f}), false, 0, true}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

TEST_F(LevelDrawTest, OneEndNearBothAnchorsDoesNotJoinThem) {
    // Anchors close together: the first point touches both, the last neither.
    level->isConnect = true;
    level->start = {0, 0};
    level->end = {0.2f, 0};
    level->rangeConnect = 0.3f;
    line->setPositions(joining({0.1f, 0}, {0.9f, 0.9f}));
    level->CheckCorrect();
    EXPECT_FALSE(level->isWin);
    EXPECT_EQ(mistakes(), 1);
}

TEST_F(LevelDrawTest, TheStrokeIsThePreviousSamplesNotWhereTheFingerLifts) {
    const std::int64_t f = engine.frameCount() + 1;
    downAt(f, {-0.6f, 0, 0});
    moveTo(f + 1, {-0.3f, 0, 0});
    moveTo(f + 2, {0, 0, 0});
    moveTo(f + 3, {0.3f, 0, 0});
    moveTo(f + 4, {0.6f, 0, 0});
    upAt(f + 5, {5, 0, 0});  // lifted far outside the box
    runTo(f + 5);
    // Each sample is added when the finger has moved on from it.
    ASSERT_EQ(line->positionCount(), 4);
    EXPECT_NEAR(line->position(0).x, -0.6f, 1e-4);
    EXPECT_NEAR(line->position(3).x, 0.3f, 1e-4);
    runTo(f + 6);
    // All four points are inside: the lift point never joined the stroke.
    EXPECT_EQ(count("4/4"), 1);
    EXPECT_TRUE(level->isWin);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LevelDrawTest, ATapOrAShortStrokeGetsNoVerdict) {
    const std::int64_t f = engine.frameCount() + 1;
    tapAt(f, {0, 0, 0});
    downAt(f + 2, {0, 0, 0});
    moveTo(f + 3, {0.15f, 0, 0});
    moveTo(f + 4, {0.3f, 0, 0});
    upAt(f + 5, {0.3f, 0, 0});
    runTo(f + 8);
    EXPECT_FALSE(level->isWin);
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(count("Incorrect"), 0);
}

TEST_F(LevelDrawTest, AfterACorrectStrokeFurtherTouchesDrawNothing) {
    line->setPositions(stroke(5, 0));
    level->CheckCorrect();
    ASSERT_TRUE(level->isWin);
    line->setPositionCount(0);
    const std::int64_t f = engine.frameCount() + 1;
    downAt(f, {-0.6f, 0, 0});
    for (int i = 1; i <= 5; ++i) moveTo(f + i, {-0.6f + 0.3f * i, 0, 0});
    runTo(f + 6);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LevelDrawTest, APressThatBeganOnTheUiDrawsNothing) {
    uiButtonAt({-0.6f, 0, 0});
    const std::int64_t f = engine.frameCount() + 1;
    downAt(f, {-0.6f, 0, 0});
    for (int i = 1; i <= 5; ++i) moveTo(f + i, {-0.6f + 0.3f * i, 0, 0});
    runTo(f + 6);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LevelDrawTest, APencilWithTwoPointsMovesOnceBetweenTwoPauses) {
    engine::GameObject& pen = object("Pencil", {0, 0, 0});
    pen.setActive(false);
    auto* pencil = pen.addComponent<PencilDraw>();
    pencil->movePoints = {&object("A", {-1, 2, 0}), &object("B", {1, 2, 0})};
    int completed = 0;
    pencil->onComplete.add([&completed] { ++completed; });
    pencil->Draw();
    EXPECT_TRUE(pen.activeSelf());
    EXPECT_EQ(pen.transform().position(), (engine::Vec3{-1, 2, 0}));
    runSeconds(0.2);
    EXPECT_EQ(pen.transform().position(), (engine::Vec3{-1, 2, 0}));  // the first pause
    runSeconds(1.2);
    EXPECT_NEAR(pen.transform().position().x, 1, 1e-4);
    EXPECT_EQ(completed, 0);  // the last pause
    runSeconds(0.15);
    EXPECT_EQ(completed, 1);
    EXPECT_THAT(haptics(), testing::ElementsAre("SoftImpact"));
}

}  // namespace
}  // namespace puzzles_test
