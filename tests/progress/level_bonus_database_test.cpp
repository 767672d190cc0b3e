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

}  // namespace
