#include "progress/level_bonus_database.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelBonusDatabaseTest, LookupFindsTheFirstMatchingLevel) {
    LevelBonusDatabase db;
    db.levelBonusDatas = {{0, {"LevelBonus1", 3}}, {1, {"LevelBonus2", 4}}, {1, {"LevelBonus3", 5}}};
    ASSERT_NE(db.GetLevelBonusData(1), nullptr);
    EXPECT_EQ(db.GetLevelBonusData(1)->levelObject.assetKey, "LevelBonus2");
    EXPECT_EQ(db.GetLevelBonusData(-1), nullptr);
    EXPECT_EQ(LevelBonusDatabase{}.GetLevelBonusData(0), nullptr);
}

TEST(LevelBonusDatabaseTest, ReadsTheEntriesInOrderAndAllowsComments) {
    std::string error;
    auto db = LevelBonusDatabase::Read(R"(// the bonus levels
        {"levelBonusDatas": [{"level": 0, "levelObject": "Bonus/Gift"}, {"level": 1, "levelObject": "Bonus/Dig"}]})",
                                       "bonus/database.json", error);
    ASSERT_TRUE(db) << error;
    ASSERT_EQ(db->levelBonusDatas.size(), 2u);
    EXPECT_EQ(db->levelBonusDatas[1].level, 1);
    EXPECT_EQ(db->levelBonusDatas[1].levelObject.assetKey, "Bonus/Dig");
    EXPECT_EQ(db->levelBonusDatas[1].levelObject.layerAmount, 0);
}

struct BadDatabase {
    const char* name;
    const char* text;
    const char* error;  // the whole message
};

class LevelBonusDatabaseBadTest : public testing::TestWithParam<BadDatabase> {};

TEST_P(LevelBonusDatabaseBadTest, IsRefusedNamingTheFileAndTheField) {
    std::string error;
    EXPECT_FALSE(LevelBonusDatabase::Read(GetParam().text, "bonus/database.json", error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Read, LevelBonusDatabaseBadTest,
    testing::Values(
        BadDatabase{"NotJson", R"({"levelBonusDatas": [)",
                    "bonus/database.json: not valid JSON at line 1, column 22: syntax error while parsing value - "
                    "unexpected end of input; expected '[', '{', or a literal"},
        BadDatabase{"NotAnObject", "[]", "bonus/database.json: expected an object with \"levelBonusDatas\""},
        BadDatabase{"NoList", "{}", "bonus/database.json: levelBonusDatas: missing"},
        BadDatabase{"UnknownMember", R"({"levelBonusDatas": [], "extra": 1})", "bonus/database.json: extra: unknown member"},
        BadDatabase{"ListNotArray", R"({"levelBonusDatas": {}})", "bonus/database.json: levelBonusDatas: expected an array"},
        BadDatabase{"EntryNotObject", R"({"levelBonusDatas": [3]})",
                    "bonus/database.json: levelBonusDatas[0]: expected an object"},
        BadDatabase{"LevelMissing", R"({"levelBonusDatas": [{"levelObject": "Bonus/Gift"}]})",
                    "bonus/database.json: levelBonusDatas[0].level: missing"},
        BadDatabase{"LevelNotWhole", R"({"levelBonusDatas": [{"level": 0.5, "levelObject": "Bonus/Gift"}]})",
                    "bonus/database.json: levelBonusDatas[0].level: expected a whole number"},
        BadDatabase{"LevelOutOfOrder",
                    R"({"levelBonusDatas": [{"level": 0, "levelObject": "A"}, {"level": 2, "levelObject": "B"}]})",
                    "bonus/database.json: levelBonusDatas[1].level: expected 1 (the entry's position), found 2"},
        BadDatabase{"ObjectEmpty", R"({"levelBonusDatas": [{"level": 0, "levelObject": ""}]})",
                    "bonus/database.json: levelBonusDatas[0].levelObject: expected the resource path of a bonus level"},
        BadDatabase{"ObjectMissing", R"({"levelBonusDatas": [{"level": 0}]})",
                    "bonus/database.json: levelBonusDatas[0].levelObject: missing"},
        BadDatabase{"EntryUnknownMember", R"({"levelBonusDatas": [{"level": 0, "levelObject": "A", "layers": 4}]})",
                    "bonus/database.json: levelBonusDatas[0].layers: unknown member"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
