/*
 * These tests check how a downloaded level order changes a LevelTable, and how the shuffled list
 * for play past the end is made. SortLevel reports whether it applied the text and stores the
 * change number in the preferences, which is why its tests use the FreshPrefsTest store.
 */
#include "progress/level_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "fresh_prefs.h"
#include "progress/config_level.h"

using testing::ElementsAre;

namespace {

class SortLevelTest : public FreshPrefsTest {};

TEST_F(SortLevelTest, RewritesOnlyPositionsThatExist) {
    LevelTable table;
    table.levelKeys = {"Level1", "Level2", "Level3"};
    EXPECT_TRUE(SortLevel(table, R"({"version":6,"levelIndex":[9,8,7,6,5],"changeNumber":4})"));
    EXPECT_THAT(table.levelKeys, ElementsAre("Level9", "Level8", "Level7"));
    EXPECT_EQ(store->getInt("ReportChangeConfigKey", -1), 4);
    // A list shorter than the table changes only the front: position 0 becomes Level2, while
    // positions 1 and 2 keep what the previous call wrote.
    EXPECT_TRUE(SortLevel(table, R"({"version":6,"levelIndex":[2],"changeNumber":5})"));
    EXPECT_THAT(table.levelKeys, ElementsAre("Level2", "Level8", "Level7"));
}

TEST_F(SortLevelTest, IgnoresEmptyForeignAndBrokenTexts) {
    const char* texts[] = {
        "",
        R"({"version":5,"levelIndex":[9],"changeNumber":4})",
        R"({"levelIndex":[9],"changeNumber":4})",
        R"({"version":6,"levelIndex":"9"})",
        "{",
    };
    for (const char* text : texts) {
        LevelTable table;
        table.levelKeys = {"Level1", "Level2"};
        EXPECT_FALSE(SortLevel(table, text)) << text;
        EXPECT_THAT(table.levelKeys, ElementsAre("Level1", "Level2")) << text;
        EXPECT_FALSE(store->hasKey("ReportChangeConfigKey")) << text;
    }
    // The string in place of the list and the lone brace are the two errors. An empty text and a
    // version that is not 6, or is absent, are passed over quietly.
    EXPECT_EQ(errors().size(), 2u);  // only the unreadable ones are errors
}

TEST(RandomLevel, IsTheSameShuffleOnEveryRunForTheSameCount) {
    auto index = ParseStageOrder(kDefaultStageOrder);
    auto tail = MakeRandomLevel(index);
    EXPECT_EQ(MakeRandomLevel(index), tail);
    // Pinned, so that a change of generator or seed shows up as a changed order
    // for players who are already past the end.
    EXPECT_THAT(std::vector<std::string>(tail.begin(), tail.begin() + 5),
                ElementsAre("Level10", "Level80", "Level25", "Level38", "Level83"));
    // Equal lists after sorting show that the shuffle neither loses nor repeats a key.
    auto sorted = tail;
    auto original = index;
    std::sort(sorted.begin(), sorted.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(sorted, original);
    EXPECT_NE(tail, index);
    EXPECT_TRUE(MakeRandomLevel({}).empty());
}

}  // namespace
