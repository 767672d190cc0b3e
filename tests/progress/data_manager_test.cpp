#include "progress/data_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "progress/fresh_prefs.h"

using testing::ElementsAre;

namespace {

using DataManagerTest = FreshPrefsTest;

TEST_F(DataManagerTest, FreshInstallDefaults) {
    EXPECT_EQ(DataManager::CurrentLevel(), 0);
    EXPECT_EQ(DataManager::CurrentLevelDisplay(), 0);
    EXPECT_EQ(DataManager::levelUnlockAmount(), 0);
    EXPECT_EQ(DataManager::Brain(), 0);
    EXPECT_EQ(DataManager::RateIndex(), 0);
    EXPECT_EQ(DataManager::ReportChangeConfig(), 0);
    EXPECT_FALSE(DataManager::IsDoneTutorials());
    EXPECT_FALSE(DataManager::rate());
    EXPECT_EQ(DataManager::currentLevelBonus(), -1);
    EXPECT_EQ(DataManager::levelWinAmount(), 0);
    EXPECT_EQ(DataManager::falseAmount(), 0);
    EXPECT_TRUE(DataManager::IsFreeHint());
    EXPECT_TRUE(store->values().empty());  // reading writes nothing
}

struct IntProperty {
    const char* key;
    std::function<int()> get;
    std::function<void(int)> set;
};

TEST_F(DataManagerTest, EachIntPropertyUsesItsOwnKeyOnEveryAccess) {
    const IntProperty properties[] = {
        {"CurrentLevel", DataManager::CurrentLevel, DataManager::SetCurrentLevel},
        {"CurrentLevelDisplayKey", DataManager::CurrentLevelDisplay, DataManager::SetCurrentLevelDisplay},
        {"levelUnlockAmount", DataManager::levelUnlockAmount, DataManager::SetLevelUnlockAmount},
        {"BrainKey", DataManager::Brain, DataManager::SetBrain},
        {"RateIndexKey", DataManager::RateIndex, DataManager::SetRateIndex},
        {"ReportChangeConfigKey", DataManager::ReportChangeConfig, DataManager::SetReportChangeConfig},
        {"CurrentLevelBonus", DataManager::currentLevelBonus, DataManager::SetCurrentLevelBonus},
        {"LevelWinAmount", DataManager::levelWinAmount, DataManager::SetLevelWinAmount},
        {"FalseAmount", DataManager::falseAmount, DataManager::SetFalseAmount},
    };
    int value = 100;
    for (const auto& p : properties) {
        p.set(++value);
        EXPECT_EQ(store->getInt(p.key, -999), value) << p.key;
        // Nothing is cached: a write behind its back is seen at once.
        store->setInt(p.key, value + 1000);
        EXPECT_EQ(p.get(), value + 1000) << p.key;
    }
    EXPECT_EQ(store->values().size(), std::size(properties));
}

struct StoredCounterCase {
    const char* key;
    std::function<int()> get;
    int stored, want;
};

TEST_F(DataManagerTest, StoredCountersOutOfRangeAreReadClampedWithOneWarning) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    const StoredCounterCase cases[] = {
        {"CurrentLevel", DataManager::CurrentLevel, kIntMax, DataManager::kMaxCounter},
        {"CurrentLevel", DataManager::CurrentLevel, -3, 0},
        {"CurrentLevelDisplayKey", DataManager::CurrentLevelDisplay, kIntMax, DataManager::kMaxCounter},
        {"levelUnlockAmount", DataManager::levelUnlockAmount, kIntMin, 0},
        {"RateIndexKey", DataManager::RateIndex, kIntMax, DataManager::kMaxCounter},
        {"CurrentLevelBonus", DataManager::currentLevelBonus, kIntMin, -1},
        {"CurrentLevelBonus", DataManager::currentLevelBonus, kIntMax, DataManager::kMaxCounter},
        {"LevelWinAmount", DataManager::levelWinAmount, kIntMax, DataManager::kMaxCounter},
        {"FalseAmount", DataManager::falseAmount, -1, 0},
        // In range: read as stored, no warning.
        {"CurrentLevel", DataManager::CurrentLevel, DataManager::kMaxCounter, DataManager::kMaxCounter},
        {"CurrentLevelBonus", DataManager::currentLevelBonus, -1, -1},
    };
    for (const auto& c : cases) {
        logged.clear();
        store->setInt(c.key, c.stored);
        EXPECT_EQ(c.get(), c.want) << c.key << " = " << c.stored;
        EXPECT_EQ(c.get(), c.want) << c.key << " = " << c.stored;
        // The store is mended at once, so the warning comes once.
        EXPECT_EQ(store->getInt(c.key), c.want) << c.key;
        std::vector<std::string> warnings;
        for (auto& [level, text] : logged)
            if (level == engine::LogLevel::Warning) warnings.push_back(text);
        if (c.stored == c.want) {
            EXPECT_TRUE(warnings.empty()) << c.key << " = " << c.stored;
        } else {
            ASSERT_EQ(warnings.size(), 1u) << c.key << " = " << c.stored;
            EXPECT_THAT(warnings[0], testing::HasSubstr(std::string("\"") + c.key + "\""));
            EXPECT_THAT(warnings[0], testing::HasSubstr(std::to_string(c.stored)));
        }
    }
}

struct FlagProperty {
    const char* key;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

TEST_F(DataManagerTest, FlagsAreTrueOnlyForOne) {
    const FlagProperty flags[] = {
        {"IsDoneTutorial", DataManager::IsDoneTutorials, DataManager::SetIsDoneTutorials},
        {"Rate", DataManager::rate, DataManager::SetRate},
    };
    for (const auto& f : flags) {
        f.set(true);
        EXPECT_EQ(store->getInt(f.key, -1), 1) << f.key;
        EXPECT_TRUE(f.get());
        f.set(false);
        EXPECT_EQ(store->getInt(f.key, -1), 0) << f.key;
        EXPECT_FALSE(f.get());
        for (int stored : {2, -1, 100}) {
            store->setInt(f.key, stored);
            EXPECT_FALSE(f.get()) << f.key << " = " << stored;
        }
        store->setFloat(f.key, 1.0f);  // not an int: absent as far as ints go
        EXPECT_FALSE(f.get()) << f.key;
    }
}

TEST_F(DataManagerTest, FreeHintOnlyOnTheFirstDisplayedLevel) {
    DataManager::SetCurrentLevelDisplay(1);
    EXPECT_FALSE(DataManager::IsFreeHint());
    DataManager::SetCurrentLevel(0);  // the play position does not matter
    EXPECT_FALSE(DataManager::IsFreeHint());
    DataManager::SetCurrentLevelDisplay(0);
    EXPECT_TRUE(DataManager::IsFreeHint());
}

// Records every OnChangeBrain raise with the balance it saw.
class BrainTest : public FreshPrefsTest {
protected:
    void SetUp() override {
        FreshPrefsTest::SetUp();
        id = DataManager::OnChangeBrain.subscribe([this] { seen.push_back(DataManager::Brain()); });
    }
    void TearDown() override {
        DataManager::OnChangeBrain.unsubscribe(id);
        FreshPrefsTest::TearDown();
    }
    engine::SubscriptionId id = 0;
    std::vector<int> seen;
};

TEST_F(BrainTest, EveryWriteRaisesAfterStoring) {
    DataManager::SetBrain(5);
    DataManager::SetBrain(5);  // unchanged still raises
    DataManager::SetBrain(0);
    EXPECT_THAT(seen, ElementsAre(5, 5, 0));
}

TEST_F(BrainTest, UnsubscribedCallbackIsNotCalled) {
    DataManager::OnChangeBrain.unsubscribe(id);
    DataManager::SetBrain(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(DataManager::Brain(), 3);
}

struct RemoveCase {
    const char* name;
    int balance;
    int amount;
    bool removed;
    int left;
};

class TryRemoveBrainTest : public BrainTest, public testing::WithParamInterface<RemoveCase> {};

TEST_P(TryRemoveBrainTest, RemovesOnlyWhatTheBalanceCovers) {
    const auto& c = GetParam();
    store->setInt("BrainKey", c.balance);
    EXPECT_EQ(DataManager::TryRemoveBrain(c.amount), c.removed);
    EXPECT_EQ(DataManager::Brain(), c.left);
    if (c.removed) EXPECT_THAT(seen, ElementsAre(c.left));
    else EXPECT_TRUE(seen.empty());
}

constexpr int kMax = std::numeric_limits<int>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, TryRemoveBrainTest,
    testing::Values(RemoveCase{"Part", 10, 3, true, 7}, RemoveCase{"All", 10, 10, true, 0},
                    RemoveCase{"OneMore", 10, 11, false, 10}, RemoveCase{"FromEmpty", 0, 1, false, 0},
                    RemoveCase{"Zero", 0, 0, true, 0}, RemoveCase{"NegativeAdds", 4, -2, true, 6},
                    RemoveCase{"NegativeWouldWrap", kMax, -1, false, kMax}),
    [](const testing::TestParamInfo<RemoveCase>& info) { return info.param.name; });

LevelBonusDatabase databaseOf(std::initializer_list<int> layerCounts) {
    LevelBonusDatabase db;
    int level = 0;
    for (int layers : layerCounts)
        db.levelBonusDatas.push_back({level++, {"LevelBonus" + std::to_string(level), layers}});
    return db;
}

using LevelUnlockSaveTest = FreshPrefsTest;

TEST_F(LevelUnlockSaveTest, FirstCallBuildsStoresAndFlushesTheDefaultRecord) {
    LevelBonusSave save = DataManager::GetLevelUnlockSave(databaseOf({4, 3, 5}));
    EXPECT_THAT(save.levelBonusSaveInfos, ElementsAre(LevelBonusSaveInfo{0, 4, false, false, 2},
                                                      LevelBonusSaveInfo{1, 3, false, false, 1},
                                                      LevelBonusSaveInfo{2, 5, false, false, 1}));
    EXPECT_EQ(store->getString("LevelBonusSave"),
              "{\"levelBonusSaveInfos\":["
              "{\"level\":0,\"layerAmount\":4,\"isUnlock\":false,\"isComplete\":false,\"eraserAmount\":2},"
              "{\"level\":1,\"layerAmount\":3,\"isUnlock\":false,\"isComplete\":false,\"eraserAmount\":1},"
              "{\"level\":2,\"layerAmount\":5,\"isUnlock\":false,\"isComplete\":false,\"eraserAmount\":1}]}");
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(store->dirty());
}

TEST_F(LevelUnlockSaveTest, StoredRecordIsReadNotRebuilt) {
    const std::string stored =
        "{\"levelBonusSaveInfos\":[{\"level\":3,\"layerAmount\":4,\"isUnlock\":true,\"isComplete\":false,"
        "\"eraserAmount\":0}]}";
    store->setString("LevelBonusSave", stored);
    LevelBonusSave save = DataManager::GetLevelUnlockSave(databaseOf({1, 1}));
    EXPECT_THAT(save.levelBonusSaveInfos, ElementsAre(LevelBonusSaveInfo{3, 4, true, false, 0}));
    EXPECT_EQ(store->getString("LevelBonusSave"), stored);
    EXPECT_EQ(flushes, 0);
}

TEST_F(LevelUnlockSaveTest, ARecordThatIsNotJsonIsLoggedDeletedThenRebuilt) {
    store->setString("LevelBonusSave", "{\"levelBonusSaveInfos\":[{\"level\":3,");
    LevelBonusSave save = DataManager::GetLevelUnlockSave(databaseOf({2, 2, 2}));
    EXPECT_TRUE(save.levelBonusSaveInfos.empty());
    EXPECT_THAT(errors(), ElementsAre("<color=red>JSON DATA_HEROES not correct</color>"));
    EXPECT_FALSE(store->hasKey("LevelBonusSave"));

    save = DataManager::GetLevelUnlockSave(databaseOf({2, 2, 2}));
    ASSERT_EQ(save.levelBonusSaveInfos.size(), 3u);
    EXPECT_EQ(save.levelBonusSaveInfos[0].eraserAmount, 2);
    EXPECT_TRUE(store->hasKey("LevelBonusSave"));
    EXPECT_EQ(errors().size(), 1u);
}

// The player's progress outlives a member that is missing or written 2.0.
TEST_F(LevelUnlockSaveTest, ALenientlyReadRecordKeepsItsProgressWithAWarningPerMember) {
    const std::string stored =
        "{\"levelBonusSaveInfos\":[{\"level\":3,\"isUnlock\":true,\"isComplete\":true,"
        "\"eraserAmount\":2.0}]}";
    store->setString("LevelBonusSave", stored);
    LevelBonusSave save = DataManager::GetLevelUnlockSave(databaseOf({1, 1}));
    EXPECT_THAT(save.levelBonusSaveInfos, ElementsAre(LevelBonusSaveInfo{3, 0, true, true, 2}));
    EXPECT_TRUE(errors().empty());
    std::vector<std::string> warnings;
    for (auto& [level, text] : logged)
        if (level == engine::LogLevel::Warning) warnings.push_back(text);
    EXPECT_THAT(warnings,
                ElementsAre("stored preference \"LevelBonusSave\": \"levelBonusSaveInfos\"[0]."
                            "\"layerAmount\" is missing; 0 is used",
                            "stored preference \"LevelBonusSave\": \"levelBonusSaveInfos\"[0]."
                            "\"eraserAmount\" is written as a fraction (2.0); read as 2"));
    EXPECT_EQ(store->getString("LevelBonusSave"), stored);
}

TEST_F(LevelUnlockSaveTest, StringLevelBonusWritesAndFlushes) {
    LevelBonusSave save = DataManager::GetLevelUnlockSave(databaseOf({4, 3}));
    save.GetLevelBonusSaveInfo(1)->isUnlock = true;
    save.GetLevelBonusSaveInfo(1)->eraserAmount = 0;
    DataManager::StringLevelBonus(save);
    EXPECT_EQ(flushes, 2);
    EXPECT_EQ(DataManager::GetLevelUnlockSave(databaseOf({4, 3})), save);
}

}  // namespace
