// Multi-draw levels: each stroke marks one target, in list order in the
// sequence mode, else the open target it covers best; a failing stroke is one
// false move, and a stroke of fewer than three points gets no verdict.

#include "puzzles/draw_move_erase/level_multi_draw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/assets/object_template.h"
#include "puzzles/puzzle_fixture.h"

namespace puzzles_test {
namespace {

// Three targets of 2 × 2 units centred at x = -3, 0 and 3.
constexpr float kTargetX[] = {-3, 0, 3};

// `inside` points in the box centred at x = cx, then `outside` points far away.
std::vector<engine::Vec3> strokeAround(float cx, int inside, int outside = 0) {
    std::vector<engine::Vec3> p;
    for (int i = 0; i < inside; ++i) p.push_back({cx - 0.9f + 0.1f * i, 0.5f, 0});
    for (int i = 0; i < outside; ++i) p.push_back({10 + 0.1f * i, 5, 0});
    return p;
}

class LevelMultiDrawTest : public PuzzleTest {
protected:
    LevelMultiDrawTest() {
        engine::GameObject& root = engine.createObject("Level");
        root.setActive(false);
        level = root.addComponent<LevelMultiDraw>();
        line = object("Stroke", {}, &root).addComponent<engine::LineRenderer>();
        level->lineRenderer.reset(line);
        for (float x : kTargetX) {
            engine::GameObject& target = object("Target", {x, 0, 0}, &root);
            auto* box = target.addComponent<engine::BoxCollider2D>();
            box->setSize({2, 2});
            level->data.emplace_back().col.reset(box);
        }
        root.setActive(true);
        engine.tick();
    }
    void judge(const std::vector<engine::Vec3>& points) {
        line->setPositions(points);
        level->CheckCorrect();
    }
    std::vector<bool> solved() const {
        std::vector<bool> out;
        for (auto& d : level->data) out.push_back(d.IsCorrect());
        return out;
    }
    LevelMultiDraw* level = nullptr;
    engine::LineRenderer* line = nullptr;
};

TEST_F(LevelMultiDrawTest, InSequenceAStrokeAroundTheSecondTargetWhileTheFirstIsCurrentIsAFalseMove) {
    level->isSequence = true;
    judge(strokeAround(0, 10));
    EXPECT_THAT(solved(), testing::ElementsAre(false, false, false));
    EXPECT_EQ(level->currentIndexData, 0);
    EXPECT_EQ(mistakes(), 1);
    EXPECT_EQ(count("Incorrect"), 1);
}

TEST_F(LevelMultiDrawTest, InSequenceThreeCorrectStrokesInOrderWinWithTheCorrectClipAfterEach) {
    level->isSequence = true;
    for (int i = 0; i < 3; ++i) {
        judge(strokeAround(kTargetX[i], 10));
        EXPECT_EQ(level->currentIndexData, i + 1);
        EXPECT_EQ(level->isWin, i == 2);
    }
    EXPECT_THAT(solved(), testing::ElementsAre(true, true, true));
    EXPECT_TRUE(level->endLevel);
    EXPECT_EQ(mistakes(), 0);
    EXPECT_EQ(count("Correct"), 1);
    // The last clip comes after the win's clap and fanfare.
    EXPECT_THAT(effects(), testing::ElementsAre("correct", "correct", "clap", "levelComplete", "correct"));
}

TEST_F(LevelMultiDrawTest, AStrokeOfTwoPointsGivesNoVerdict) {
    for (bool sequence : {true, false}) {
        level->isSequence = sequence;
        judge(strokeAround(kTargetX[0], 2));
        EXPECT_THAT(solved(), testing::ElementsAre(false, false, false));
        EXPECT_EQ(mistakes(), 0);
        EXPECT_EQ(count("Incorrect"), 0);
    }
}

TEST_F(LevelMultiDrawTest, InAnyOrderAStrokeSolvesOnlyTheOpenTargetItCoversBest) {
    // A fourth box overlapping the middle one, spanning x in [-0.5, 1.5].
    engine::GameObject& extra = object("Overlap", {0.5f, 0, 0});
    auto* box = extra.addComponent<engine::BoxCollider2D>();
    box->setSize({2, 2});
    level->data.emplace_back().col.reset(box);
    engine.tick();
    // 10 of 10 points in the middle box, 6 of 10 in the overlapping one: both
    // pass, the middle one is covered best and is the only one solved.
    judge(strokeAround(0, 10));
    EXPECT_THAT(solved(), testing::ElementsAre(false, true, false, false));
    // The same stroke again goes to the best open one.
    judge(strokeAround(0, 10));
    EXPECT_THAT(solved(), testing::ElementsAre(false, true, false, true));
    // Any order: the right, then the left, win.
    judge(strokeAround(3, 10));
    judge(strokeAround(-3, 10));
    EXPECT_TRUE(level->isWin);
    EXPECT_EQ(mistakes(), 0);
}

TEST_F(LevelMultiDrawTest, InAnyOrderAStrokeThatFailsEveryTargetIsOneFalseMove) {
    judge(strokeAround(0, 3, 7));
    EXPECT_THAT(solved(), testing::ElementsAre(false, false, false));
    EXPECT_EQ(mistakes(), 1);
    EXPECT_EQ(count("Incorrect"), 1);
}

TEST_F(LevelMultiDrawTest, AFailedStrokeShowsTheCrossWhereItWasDrawnAndCountsOneFalseMove) {
    // The cross sits under a moved parent, so its local position differs from the world one.
    engine::GameObject& holder = object("Holder", {1, 2, 0});
    engine::GameObject& cross = object("cross", {}, &holder);
    auto* icon = cross.addComponent<engine::SpriteRenderer>();
    cross.setActive(false);
    level->falseIcon.reset(icon);
    struct Case {
        bool sequence;
        std::vector<engine::Vec3> stroke;
        engine::Vec2 centre;  // of the stroke's box, world units
    };
    const Case cases[] = {
        // Around the second target while the first is current.
        {true, strokeAround(0, 10), {-0.45f, 0.5f}},
        // Mostly far from every target.
        {false, strokeAround(0, 3, 7), {(-0.9f + 10.6f) / 2, (0.5f + 5) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence ? "sequence" : "any order");
        cross.setActive(false);
        DataManager::SetFalseAmount(0);
        level->isSequence = c.sequence;
        judge(c.stroke);
        EXPECT_THAT(solved(), testing::ElementsAre(false, false, false));
        EXPECT_EQ(mistakes(), 1);
        EXPECT_TRUE(cross.activeSelf());
        const engine::Vec3 at = cross.transform().position();
        EXPECT_NEAR(at.x, c.centre.x, 1e-4);
        EXPECT_NEAR(at.y, c.centre.y, 1e-4);
        EXPECT_EQ(effects().back(), "wrong");
    }
    // A second miss while the cross is still up counts once more, through the warning.
    judge(strokeAround(0, 3, 7));
    EXPECT_EQ(mistakes(), 2);
}

TEST_F(LevelMultiDrawTest, StrokesAreCapturedFromThePointer) {
    level->isSequence = true;
    const std::int64_t f = engine.frameCount() + 1;
    downAt(f, {-3.6f, 0, 0});
    for (int i = 1; i <= 5; ++i) moveTo(f + i, {-3.6f + 0.3f * i, 0, 0});
    upAt(f + 6, {-2.1f, 0, 0});
    runTo(f + 8);
    EXPECT_THAT(solved(), testing::ElementsAre(true, false, false));
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(PuzzleTest, AMultiDrawLevelIsReadFromAFile) {
    constexpr const char* kLevel = R"json({"objects": [{
      "name": "Level8",
      "components": [
        {"type": "LevelMultiDraw", "id": "level", "levelType": "Draw", "isSequence": true, "minPoint": 4,
         "lineRenderer": {"ref": "line"}, "data": [{"col": {"ref": "a"}}, {"col": {"ref": "b"}}],
         "winData": {"winAction": [{"target": "level", "op": "ShowHint"}]}}
      ],
      "children": [
        {"name": "a", "components": [{"type": "BoxCollider2D", "id": "a", "size": [2, 2]}]},
        {"name": "b", "components": [{"type": "BoxCollider2D", "id": "b", "size": [2, 2]}]},
        {"name": "line", "components": [{"type": "LineRenderer", "id": "line"}]}
      ]
    }]})json";
    auto parsed = engine::ObjectTemplate::parse(kLevel, "Level8.json", registry);
    ASSERT_TRUE(parsed.value) << parsed.error;
    engine::GameObject& root = parsed.value->instantiate(engine);
    auto* level = root.getComponent<LevelMultiDraw>();
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->isSequence);
    EXPECT_FLOAT_EQ(level->minPoint, 4);
    ASSERT_EQ(level->data.size(), 2u);
    EXPECT_TRUE(level->data[1].col);
    EXPECT_TRUE(level->lineRenderer);
}

}  // namespace
}  // namespace puzzles_test
