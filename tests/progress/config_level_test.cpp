#include "progress/config_level.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "log_capture.h"

using testing::ElementsAre;

namespace {

TEST(ConfigLevel, DefaultStageOrderHoldsEveryLevelOnce) {
    test_logs::LogCapture logs;
    auto keys = ParseStageOrder(ConfigLevel{}.StageOrder);
    ASSERT_EQ(keys.size(), 109u);
    EXPECT_THAT(std::vector<std::string>(keys.begin(), keys.begin() + 4),
                ElementsAre("Level2", "Level3", "Level9", "Level15"));
    EXPECT_EQ(keys.back(), "Level103");
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    EXPECT_TRUE(logs.errors().empty());
}

TEST(ConfigLevel, JsonFormKeepsTheMemberOrder) {
    ConfigLevel c;
    c.EnableLevelBonus = true;
    c.StageOrder = "2, 3, 9";
    EXPECT_EQ(c.ToJson(), R"({"EnableLevelBonus":true,"StageOrder":"2, 3, 9"})");
}

TEST(ConfigLevel, ReadingKeepsDefaultsForMissingMembers) {
    std::string error;
    auto a = ConfigLevel::FromJson(R"({"StageOrder":"5, 6"})", "t", error);
    ASSERT_TRUE(a) << error;
    EXPECT_FALSE(a->EnableLevelBonus);
    EXPECT_EQ(a->StageOrder, "5, 6");
    auto b = ConfigLevel::FromJson(R"({"EnableLevelBonus":true,"Other":1})", "t", error);
    ASSERT_TRUE(b) << error;
    EXPECT_TRUE(b->EnableLevelBonus);
    EXPECT_EQ(b->StageOrder, kDefaultStageOrder);
}

TEST(ConfigLevel, ReadingRejectsBadTextNamingTheMember) {
    const std::string deep = R"({"StageOrder":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::pair<std::string, const char*> cases[] = {
        {"", "not valid JSON"},
        {deep, "not valid JSON at line 1, column 1014: arrays and objects nested more than 1000 deep"},
        {"[1]", "must be a JSON object"},
        {R"({"EnableLevelBonus":"yes"})", "\"EnableLevelBonus\""},
        {R"({"StageOrder":[2,3]})", "\"StageOrder\""},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(ConfigLevel::FromJson(text, "remote Vantrel_Config_2_0", error)) << text.substr(0, 30);
        EXPECT_NE(error.find("remote Vantrel_Config_2_0"), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(StageOrder, BlanksAndEmptyPiecesAreAllowed) {
    test_logs::LogCapture logs;
    EXPECT_THAT(ParseStageOrder("  2,3 ,\t9 , 15  "),
                ElementsAre("Level2", "Level3", "Level9", "Level15"));
    EXPECT_THAT(ParseStageOrder("2,,3,"), ElementsAre("Level2", "Level3"));
    EXPECT_THAT(ParseStageOrder("+7"), ElementsAre("Level7"));
    EXPECT_TRUE(logs.errors().empty());
}

TEST(StageOrder, AMalformedEntryIsSkippedAndReported) {
    test_logs::LogCapture logs;
    EXPECT_THAT(ParseStageOrder("2, x7, 3, 4.5, 9"), ElementsAre("Level2", "Level3", "Level9"));
    EXPECT_THAT(logs.errors(),
                ElementsAre("StageOrder: entry 2 \" x7\" is not a level number; it is skipped",
                            "StageOrder: entry 4 \" 4.5\" is not a level number; it is skipped"));
}

TEST(StageOrder, AnOrderWithoutLevelsFallsBackToTheDefault) {
    test_logs::LogCapture logs;
    for (const char* text : {"", " , ", "abc"}) {
        EXPECT_EQ(ParseStageOrder(text).size(), 109u) << '"' << text << '"';
    }
    EXPECT_FALSE(logs.errors().empty());
}

}  // namespace
