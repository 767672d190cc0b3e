// What every level shares: the localised texts, the mistake counter and its
// cross, the hint, and the tick of a solved level.

#include "levelflow/level_base.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level_loop_fixture.h"
#include "platform/engine/render/sprite_renderer.h"
#include "progress/data_manager.h"

using testing::ElementsAre;

namespace levelflow_test {
namespace {

// Level10 carries a hint object, a tick (authored at scale 2) and a cross.
class LevelBaseTest : public LevelLoopTest {
protected:
    // Level10 comes first in the order, so the untouched play position 0 selects it. The tutorial
    // flag is set beforehand because the start-up hand would log the same "show tutorial" line
    // that these tests count. A text table must be in place before this call, since the level
    // takes its texts as it starts.
    LevelBase& startLevel10() {
        configure("10, 2");
        DataManager::SetIsDoneTutorials(true);
        LevelManager& m = startLoop();
        return *m.CurrentLevel;
    }
    // The result of the search is dereferenced unchecked, so the name must be that of an object
    // Level10 really has.
    engine::GameObject& child(LevelBase& level, const char* name) {
        return *level.gameObject().findChild(name);
    }
    int wrongSounds() const {
        int n = 0;
        for (auto& sound : sounds())
            if (sound == "effect:wrong") ++n;
        return n;
    }
};

// The row for level 9 stands first, which shows that a row is matched by its "Level" number and
// not by its place in the table.
TEST_F(LevelBaseTest, TheLocalisedTextsReplaceTheAuthoredOnesAndTheMarksStartHidden) {
    texts->textAsset = R"json([{"Level": 9, "English version": "Other"},
        {"Level": 10, "English version": "Where is the cat?", "Hint (English version)": "Look up",
         "Text Win (English)": "Meow"}])json";
    LevelBase& level = startLevel10();
    EXPECT_EQ(level.title, "Where is the cat?");
    EXPECT_EQ(level.tileHint, "Look up");
    EXPECT_EQ(level.titleWin, "Meow");
    EXPECT_EQ(popups.hud->levelTitle->text(), "Where is the cat?");
    EXPECT_FALSE(child(level, "hint").activeSelf());
    EXPECT_FALSE(child(level, "tick").activeSelf());
}

TEST_F(LevelBaseTest, ALevelWithoutATableRowKeepsItsAuthoredTexts) {
    texts->textAsset = R"([{"Level": 2, "English version": "Other"}])";
    LevelBase& level = startLevel10();
    EXPECT_EQ(level.title, "Find the cat");
    EXPECT_EQ(level.titleWin, "Found it");
}

class MistakeTest : public LevelBaseTest, public testing::WithParamInterface<bool> {};

// Both cases count 1, 2 and then back to 0 on the third call. A revealed hint only keeps the
// tutorial closed; it does not stop the counting or the reset.
TEST_P(MistakeTest, TheThirdMistakeResetsTheCounterAndOpensTheTutorialUnlessHinted) {
    LevelBase& level = startLevel10();
    if (GetParam()) level.ShowHint();
    level.Warning();
    level.Warning();
    EXPECT_EQ(DataManager::falseAmount(), 2);
    EXPECT_EQ(count("show tutorial"), 0);
    level.Warning();
    EXPECT_EQ(DataManager::falseAmount(), 0);
    EXPECT_EQ(count("show tutorial"), GetParam() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Hint, MistakeTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Revealed" : "NotRevealed"; });

TEST_F(LevelBaseTest, ACrossOnScreenAbsorbsFurtherWrongTaps) {
    LevelBase& level = startLevel10();
    engine::GameObject& cross = child(level, "cross");
    level.ShowFalseIcon({1, 2, 0});
    EXPECT_TRUE(cross.activeSelf());
    EXPECT_EQ(cross.transform().localPosition(), (engine::Vec3{1, 2, 0}));
    EXPECT_EQ(DataManager::falseAmount(), 1);
    EXPECT_THAT(haptics(), ElementsAre("Failure"));

    // After 30 frames the first cross is still up, so the second call changes neither the counter
    // nor the number of sounds.
    runSeconds(0.5);
    level.ShowFalseIcon({-1, 0, 0});
    EXPECT_EQ(DataManager::falseAmount(), 1);
    EXPECT_EQ(wrongSounds(), 1);

    runSeconds(0.6);  // the cross has grown, shrunk and gone
    EXPECT_FALSE(cross.activeSelf());
    // The cross must return to its resting scale with its renderer on, or the next wrong tap would
    // show nothing.
    EXPECT_EQ(cross.transform().localScale(), (engine::Vec3{1, 1, 0}));
    EXPECT_TRUE(cross.getComponent<engine::SpriteRenderer>()->enabled());
    level.ShowFalseIcon({-1, 0, 0});
    EXPECT_EQ(DataManager::falseAmount(), 2);
    EXPECT_EQ(wrongSounds(), 2);
}

TEST_F(LevelBaseTest, WarningsAndCrossesShareOneCounter) {
    LevelBase& level = startLevel10();
    level.Warning();
    level.ShowFalseIcon({0, 0, 0});
    EXPECT_EQ(DataManager::falseAmount(), 2);
    // The wait lets the first cross disappear. Without it the next call would be absorbed and the
    // counter would stay at 2 instead of completing the third mistake.
    runSeconds(1.1);
    level.ShowFalseIcon({0, 0, 0});
    EXPECT_EQ(DataManager::falseAmount(), 0);
    EXPECT_EQ(count("show tutorial"), 1);
}

// Solving keeps the count of 1, and loading the next level is what clears it. Code that runs
// between the two still sees the mistakes of the solved level.
TEST_F(LevelBaseTest, TheCounterOutlivesTheLevelUntilTheNextOneLoads) {
    LevelBase& level = startLevel10();
    level.Warning();
    level.CompleteLevel();
    EXPECT_EQ(DataManager::falseAmount(), 1);
    manager->LoadNewLevel();
    EXPECT_EQ(DataManager::falseAmount(), 0);
}

TEST_F(LevelBaseTest, ASolvedLevelHidesItsHintAndPopsItsTick) {
    LevelBase& level = startLevel10();
    level.ShowHint();
    EXPECT_TRUE(level.isShowHint);
    EXPECT_TRUE(child(level, "hint").activeSelf());
    engine::GameObject& tick = child(level, "tick");
    auto* mark = tick.getComponent<engine::SpriteRenderer>();

    level.CompleteLevel();
    EXPECT_TRUE(level.endLevel);
    EXPECT_FALSE(child(level, "hint").activeSelf());
    EXPECT_TRUE(tick.activeSelf());
    run(2);
    // The tick grows from a small scale to its authored 2, so two frames in it is still below 1. A
    // scale fixed at 1 as the target would fail the later check.
    EXPECT_LT(tick.transform().localScale().x, 1.0f);
    runSeconds(0.6);
    EXPECT_NEAR(tick.transform().localScale().x, 2.0f, 1e-4);
    EXPECT_NEAR(mark->color().a, 1.0f, 1e-4);
    runSeconds(1.4);  // about 2 s in: held 2 s after its fade-in before fading out
    EXPECT_NEAR(mark->color().a, 1.0f, 1e-4);
    // The waits add up to 2 + 36 + 84 = 122 frames at the check before, about 2.03 s, where the
    // tick is still opaque. Another 36 frames bring it to about 2.63 s, after the fade-out.
    runSeconds(0.6);
    EXPECT_NEAR(mark->color().a, 0.0f, 1e-4);
}

TEST_F(LevelBaseTest, FindTickTakesTheChildNamedTick) {
    LevelBase& level = startLevel10();
    // The reference is emptied first, so the check can only pass if FindTick fills it again.
    level.tick.reset();
    level.FindTick();
    EXPECT_EQ(level.tick.get(), child(level, "tick").getComponent<engine::SpriteRenderer>());
}

}  // namespace
}  // namespace levelflow_test
