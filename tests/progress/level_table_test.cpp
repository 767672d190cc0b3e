/*
 * These tests cover LevelTable from filling to lookup: Load turns object names into ordered keys,
 * Sort moves chosen ones to the front, and GetLevel maps any index to a key, using the shuffled
 * RandomLevel once the list is played through. LevelData::Parse, tested last, reads the text that
 * SortLevel applies to such a table. Log lines are checked as part of the behaviour.
 */
#include "progress/level_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "log_capture.h"
#include "progress/config_level.h"
#include "progress/level_order.h"

using testing::ElementsAre;

namespace {

// Numbers start at 1 and indexes at 0, so index 3 holds Level4.
std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 1; i <= count; ++i) keys.push_back("Level" + std::to_string(i));
    return keys;
}

TEST(LevelTable, GetLevelCyclesThroughTheShuffledTailPastTheEnd) {
    LevelTable table;
    table.levelKeys = ParseStageOrder(kDefaultStageOrder);
    table.RandomLevel = MakeRandomLevel(table.levelKeys);
    EXPECT_EQ(table.GetLevel(0), "Level2");
    // The default order has 109 keys, so 108 is the last index served from the list itself. Past
    // it the remainder picks from the tail: 109 gives 0, and 220 is 2 * 109 + 2 and gives 2.
    EXPECT_EQ(table.GetLevel(108), "Level103");
    EXPECT_EQ(table.GetLevel(109), table.RandomLevel[0]);
    EXPECT_EQ(table.GetLevel(220), table.RandomLevel[2]);
    EXPECT_EQ(table.GetLevel(2 * 109 + 3), table.RandomLevel[3]);
}

TEST(LevelTable, GetLevelSurvivesBadIndexesAndEmptyLists) {
    test_logs::LogCapture logs;
    LevelTable table;
    EXPECT_EQ(table.GetLevel(0), "");
    table.levelKeys = Keys(3);
    EXPECT_EQ(table.GetLevel(-4), "Level1");
    // Index 4 in a list of three leaves remainder 1, which is Level2.
    EXPECT_EQ(table.GetLevel(4), "Level2");  // no tail built yet: the list itself repeats
    table.RandomLevel = {"Level9"};          // a tail of another length stays in bounds
    // Index 5 leaves remainder 2 for three keys, which lies outside a tail of one, so the tail's
    // own length has to bound the index too.
    EXPECT_EQ(table.GetLevel(5), "Level9");
    EXPECT_EQ(logs.errors().size(), 2u);
}

TEST(LevelTable, GetDuplicateReportsTheFirstPair) {
    LevelTable table;
    table.levelKeys = Keys(9);
    EXPECT_EQ(table.GetDuplicate(), "No duplicate");
    table.levelKeys[7] = table.levelKeys[3];
    table.levelKeys[8] = table.levelKeys[3];
    // Indexes 3, 7 and 8 now hold the same key, and the report names the lowest pair, counted from
    // 0.
    EXPECT_EQ(table.GetDuplicate(), "has Duplicate: 3-7");
    table.levelKeys[5] = table.levelKeys[1];
    EXPECT_EQ(table.GetDuplicate(), "has Duplicate: 1-5");
}

TEST(LevelTable, MergeFallbackCopiesTheKeys) {
    LevelTable table;
    table.levelKeys = Keys(3);
    table.MergeFallback();
    table.levelKeys.clear();
    EXPECT_THAT(table.fallback, ElementsAre("Level1", "Level2", "Level3"));
}

TEST(LevelTable, SortMovesTheNamedKeysToTheFront) {
    test_logs::LogCapture logs;
    struct Case {
        const char* sort;
        std::vector<std::string> expected;
    };
    // The numbers in sort name levels, not positions, and keys that are not named keep their
    // relative order. One unreadable part such as x voids the whole text, so even the valid 2
    // before it moves nothing.
    const Case cases[] = {
        {" 5, 1 ", {"Level5", "Level1", "Level2", "Level3", "Level4", "Level6"}},
        {"6,5,4", {"Level6", "Level5", "Level4", "Level1", "Level2", "Level3"}},
        {"9, 3", {"Level3", "Level1", "Level2", "Level4", "Level5", "Level6"}},  // 9 is skipped
        {"2, x", {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6"}},  // left as it was
        {"", {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6"}},
    };
    for (const auto& c : cases) {
        LevelTable table;
        table.levelKeys = Keys(6);
        table.sort = c.sort;
        table.Sort();
        EXPECT_EQ(table.levelKeys, c.expected) << '"' << c.sort << '"';
    }
    LevelTable table;
    table.levelKeys = Keys(6);
    table.sort = " 5, 1 ";
    // The loop above has logged its own moves, which would otherwise be counted here.
    logs.clear();
    table.Sort();
    EXPECT_EQ(table.sort, "5, 1");
    // Each line gives the new position and the index in the list before sorting: Level5 goes to 0
    // from 4, Level1 to 1 from 0.
    EXPECT_THAT(logs.lines(), ElementsAre("0-4", "1-0"));
}

TEST(LevelTable, LoadOrdersLevelObjectsByNumber) {
    test_logs::LogCapture logs;
    LevelTable table;
    table.Load({"Level 10", "Level 2", "Bonus", "Level1", "Level 3"});
    EXPECT_THAT(table.levelKeys, ElementsAre("Level1", "Level2", "Level3", "Level10"));
    EXPECT_EQ(logs.lines().size(), 1u);  // the skipped "Bonus"
    // Load applies sort after ordering by number, so Level10 leads. It also replaces the earlier
    // keys, since Level3 is gone.
    table.sort = "10";
    table.Load({"Level 10", "Level 2", "Level 1"});
    EXPECT_THAT(table.levelKeys, ElementsAre("Level10", "Level1", "Level2"));
}

TEST(LevelData, ReadsTheLevelOrderText) {
    std::string error;
    auto d = LevelTable::LevelData::Parse(R"({"version":6,"levelIndex":[2,3,9],"changeNumber":4})",
                                          "t", error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->version, 6);
    EXPECT_THAT(d->levelIndex, ElementsAre(2, 3, 9));
    EXPECT_EQ(d->changeNumber, 4);
    // The brackets in the nested text start at column 15, one level deep, so the 1000th, at column
    // 1014, is the first beyond depth 1000. For a bad list element the message gives its index,
    // here 1.
    const std::pair<std::string, const char*> bad[] = {
        {"nope", "not valid JSON"},
        {R"({"levelIndex":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "not valid JSON at line 1, column 1014: arrays and objects nested more than 1000 deep"},
        {"[]", "must be a JSON object"},
        {R"({"version":"6"})", "\"version\""},
        {R"({"changeNumber":1.5})", "\"changeNumber\""},
        {R"({"levelIndex":5})", "\"levelIndex\" must be an array"},
        {R"({"levelIndex":[1,"2"]})", "\"levelIndex\"[1]"},
        {R"({"levelIndex":[1,99999999999]})", "\"levelIndex\"[1]"},
    };
    for (const auto& [text, expected] : bad) {
        EXPECT_FALSE(LevelTable::LevelData::Parse(text, "LevelSort.txt", error)) << text.substr(0, 30);
        EXPECT_NE(error.find("LevelSort.txt: "), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

}  // namespace
