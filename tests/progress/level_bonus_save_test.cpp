#include "progress/level_bonus_save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

const char* const kExample =
    "{\"levelBonusSaveInfos\":[{\"level\":3,\"layerAmount\":4,\"isUnlock\":false,\"isComplete\":false,"
    "\"eraserAmount\":2}]}";

TEST(LevelBonusSaveTest, StoredFormRoundTripsExactly) {
    auto save = LevelBonusSave::FromJson(kExample);
    ASSERT_TRUE(save);
    EXPECT_THAT(save->levelBonusSaveInfos, testing::ElementsAre(LevelBonusSaveInfo{3, 4, false, false, 2}));
    EXPECT_EQ(save->ToJson(), kExample);

    LevelBonusSave empty;
    EXPECT_EQ(empty.ToJson(), "{\"levelBonusSaveInfos\":[]}");
    EXPECT_EQ(LevelBonusSave::FromJson(empty.ToJson()), empty);
}

TEST(LevelBonusSaveTest, ReadingIgnoresLayoutAndUnknownMembers) {
    auto save = LevelBonusSave::FromJson(
        " {\n \"extra\": 1, \"levelBonusSaveInfos\" : [ {\"eraserAmount\":1, \"isComplete\":true, "
        "\"isUnlock\":true, \"layerAmount\":0, \"level\":-2, \"note\":\"x\"} ] }");
    ASSERT_TRUE(save);
    EXPECT_THAT(save->levelBonusSaveInfos, testing::ElementsAre(LevelBonusSaveInfo{-2, 0, true, true, 1}));
}

TEST(LevelBonusSaveTest, LookupFindsTheFirstMatchingLevel) {
    LevelBonusSave save;
    save.levelBonusSaveInfos = {{0, 1, false, false, 2}, {1, 2, false, false, 1}, {1, 3, false, false, 1}};
    ASSERT_NE(save.GetLevelBonusSaveInfo(1), nullptr);
    EXPECT_EQ(save.GetLevelBonusSaveInfo(1)->layerAmount, 2);
    EXPECT_EQ(save.GetLevelBonusSaveInfo(5), nullptr);
    const LevelBonusSave& constSave = save;
    EXPECT_EQ(constSave.GetLevelBonusSaveInfo(0), &save.levelBonusSaveInfos[0]);
}

struct BadSave {
    const char* name;
    std::string text;
    const char* field;  // named in the error
};

class LevelBonusSaveBadInputTest : public testing::TestWithParam<BadSave> {};

TEST_P(LevelBonusSaveBadInputTest, IsRejectedWithTheFieldNamed) {
    std::string error;
    EXPECT_FALSE(LevelBonusSave::FromJson(GetParam().text, &error));
    EXPECT_THAT(error, testing::HasSubstr(GetParam().field));
}

std::string entryWith(const std::string& replaced, const std::string& by) {
    std::string text = kExample;
    text.replace(text.find(replaced), replaced.size(), by);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LevelBonusSaveBadInputTest,
    testing::Values(
        BadSave{"Empty", "", "JSON"}, BadSave{"Truncated", std::string(kExample, 40), "JSON"},
        BadSave{"Garbage", std::string("\x00\xff\x13{[", 5), "JSON"},
        BadSave{"NestedTooDeep",
                entryWith("\"level\":3", "\"level\":" + std::string(100000, '[') + std::string(100000, ']')),
                "not valid JSON at line 1, column 1031: arrays and objects nested more than 1000 deep"},
        BadSave{"TopArray", "[]", "top level"},
        BadSave{"NoList", "{}", "levelBonusSaveInfos"},
        BadSave{"ListNotArray", "{\"levelBonusSaveInfos\":{}}", "levelBonusSaveInfos"},
        BadSave{"EntryNotObject", "{\"levelBonusSaveInfos\":[3]}", "[0]"},
        BadSave{"LevelString", entryWith("\"level\":3", "\"level\":\"3\""), "\"level\""},
        BadSave{"LevelFraction", entryWith("\"level\":3", "\"level\":3.5"), "\"level\""},
        BadSave{"LevelTooBig", entryWith("\"level\":3", "\"level\":4294967296"), "\"level\""},
        BadSave{"LayersMissing", entryWith("\"layerAmount\":4,", ""), "\"layerAmount\""},
        BadSave{"UnlockNumber", entryWith("\"isUnlock\":false", "\"isUnlock\":0"), "\"isUnlock\""},
        BadSave{"CompleteNull", entryWith("\"isComplete\":false", "\"isComplete\":null"), "\"isComplete\""},
        BadSave{"ErasersMissing", entryWith(",\"eraserAmount\":2", ""), "\"eraserAmount\""}),
    [](const testing::TestParamInfo<BadSave>& info) { return info.param.name; });

}  // namespace
