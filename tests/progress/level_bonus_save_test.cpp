/*
 * These tests pin down the stored form of the bonus level progress and how tolerant reading it is.
 * ToJson must give the exact text, while FromJson accepts other layouts and sorts bad input into
 * two groups. A text without a readable list is refused with an error, and a readable one is kept,
 * with defaults for bad members and a warning for each. Most inputs in both groups are made from
 * kExample by entryWith, which changes one piece of it.
 */
#include "progress/level_bonus_save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Member order and the lack of spaces matter here: the round trip compares ToJson with this text
// as a whole, and entryWith looks for pieces of it literally.
const char* const kExample =
    "{\"levelBonusSaveInfos\":[{\"level\":3,\"layerAmount\":4,\"isUnlock\":false,\"isComplete\":false,"
    "\"eraserAmount\":2}]}";

TEST(LevelBonusSaveTest, StoredFormRoundTripsExactly) {
    auto save = LevelBonusSave::FromJson(kExample);
    ASSERT_TRUE(save);
    // The values stand in the order of the stored members: level 3, layer amount 4, not unlocked,
    // not complete, eraser amount 2.
    EXPECT_THAT(save->levelBonusSaveInfos, testing::ElementsAre(LevelBonusSaveInfo{3, 4, false, false, 2}));
    EXPECT_EQ(save->ToJson(), kExample);

    LevelBonusSave empty;
    EXPECT_EQ(empty.ToJson(), "{\"levelBonusSaveInfos\":[]}");
    EXPECT_EQ(LevelBonusSave::FromJson(empty.ToJson()), empty);
}

TEST(LevelBonusSaveTest, ReadingIgnoresLayoutAndUnknownMembers) {
    // The members come in reverse order with extra spaces, and unknown ones stand both at the top
    // and inside the entry. A level of -2 is read as it is, so FromJson does no range check on it.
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
    // Comparing addresses shows that the lookup returns a pointer into the list and not to a copy,
    // so such a pointer is valid only until the list is reallocated.
    EXPECT_EQ(constSave.GetLevelBonusSaveInfo(0), &save.levelBonusSaveInfos[0]);
}

// Swaps the first occurrence of a piece of kExample for another text. The piece must occur there,
// since find would otherwise give npos and replace would throw. Quotes belong in the piece: a bare
// level would match inside levelBonusSaveInfos first.
std::string entryWith(const std::string& replaced, const std::string& by) {
    std::string text = kExample;
    text.replace(text.find(replaced), replaced.size(), by);
    return text;
}

// Only a text that holds no save at all is refused; the stored form is then dropped.
struct BadSave {
    const char* name;
    // A std::string rather than a char pointer, because the Garbage text begins with a zero byte
    // and would otherwise end before it starts.
    std::string text;
    const char* field;  // named in the error
};

class LevelBonusSaveBadInputTest : public testing::TestWithParam<BadSave> {};

TEST_P(LevelBonusSaveBadInputTest, IsRejectedWithTheFieldNamed) {
    std::string error;
    EXPECT_FALSE(LevelBonusSave::FromJson(GetParam().text, &error));
    EXPECT_THAT(error, testing::HasSubstr(GetParam().field));
}

// Truncated keeps 40 characters, which ends inside the name layerAmount. In NestedTooDeep the
// brackets start at column 34, already three levels deep, so the 997th reaches depth 1000 at
// column 1030 and the next one, at column 1031, is refused.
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
        BadSave{"ListNotArray", "{\"levelBonusSaveInfos\":{}}", "levelBonusSaveInfos"}),
    [](const testing::TestParamInfo<BadSave>& info) { return info.param.name; });

// A save that is readable keeps every entry: a member that is missing or of
// the wrong kind takes its default, and a whole number written with a
// fraction part of zero is read; each says which member, in a warning.
struct LenientSave {
    const char* name;
    std::string text;
    std::vector<LevelBonusSaveInfo> entries;
    const char* warning;  // the one warning
};

class LevelBonusSaveLenientTest : public testing::TestWithParam<LenientSave> {};

TEST_P(LevelBonusSaveLenientTest, KeepsTheRestAndWarnsNamingTheMember) {
    std::string error;
    std::vector<std::string> warnings;
    auto save = LevelBonusSave::FromJson(GetParam().text, &error, &warnings);
    ASSERT_TRUE(save) << error;
    EXPECT_EQ(save->levelBonusSaveInfos, GetParam().entries);
    // ElementsAre with one value also fails on a second warning, so a fault in one member must not
    // cause complaints about others.
    EXPECT_THAT(warnings, testing::ElementsAre(GetParam().warning));
}

// In several cases the default equals the original value, such as false for isUnlock, so only the
// warning shows that the member was noticed. LevelTooBig is 2 to the power 32, which would also
// become 0 if it wrapped at 32 bits, and again the warning tells the two apart. EntryNotObject
// drops index 0, so the level 5 entry moves to the front of the result while the warning keeps the
// index from the text.
INSTANTIATE_TEST_SUITE_P(
    Inputs, LevelBonusSaveLenientTest,
    testing::Values(
        LenientSave{"LayersWrittenWithAFraction", entryWith("\"layerAmount\":4", "\"layerAmount\":4.0"),
                    {{3, 4, false, false, 2}},
                    "\"levelBonusSaveInfos\"[0].\"layerAmount\" is written as a fraction (4.0); read as 4"},
        LenientSave{"ErasersWrittenWithAnExponent", entryWith("\"eraserAmount\":2", "\"eraserAmount\":2e0"),
                    {{3, 4, false, false, 2}},
                    "\"levelBonusSaveInfos\"[0].\"eraserAmount\" is written as a fraction (2.0); read as 2"},
        LenientSave{"LayersMissing", entryWith("\"layerAmount\":4,", ""), {{3, 0, false, false, 2}},
                    "\"levelBonusSaveInfos\"[0].\"layerAmount\" is missing; 0 is used"},
        LenientSave{"ErasersMissing", entryWith(",\"eraserAmount\":2", ""), {{3, 4, false, false, 0}},
                    "\"levelBonusSaveInfos\"[0].\"eraserAmount\" is missing; 0 is used"},
        LenientSave{"UnlockMissing", entryWith("\"isUnlock\":false,", ""), {{3, 4, false, false, 2}},
                    "\"levelBonusSaveInfos\"[0].\"isUnlock\" is missing; false is used"},
        LenientSave{"LevelString", entryWith("\"level\":3", "\"level\":\"3\""), {{0, 4, false, false, 2}},
                    "\"levelBonusSaveInfos\"[0].\"level\" is not a whole number; 0 is used"},
        LenientSave{"LevelFraction", entryWith("\"level\":3", "\"level\":3.5"), {{0, 4, false, false, 2}},
                    "\"levelBonusSaveInfos\"[0].\"level\" is not a whole number; 0 is used"},
        LenientSave{"LevelTooBig", entryWith("\"level\":3", "\"level\":4294967296"), {{0, 4, false, false, 2}},
                    "\"levelBonusSaveInfos\"[0].\"level\" is not a whole number; 0 is used"},
        LenientSave{"UnlockNumber", entryWith("\"isUnlock\":false", "\"isUnlock\":0"), {{3, 4, false, false, 2}},
                    "\"levelBonusSaveInfos\"[0].\"isUnlock\" is not true or false; false is used"},
        LenientSave{"CompleteNull", entryWith("\"isComplete\":false", "\"isComplete\":null"),
                    {{3, 4, false, false, 2}},
                    "\"levelBonusSaveInfos\"[0].\"isComplete\" is not true or false; false is used"},
        LenientSave{"EntryNotObject",
                    "{\"levelBonusSaveInfos\":[3,{\"level\":5,\"layerAmount\":1,\"isUnlock\":true,"
                    "\"isComplete\":false,\"eraserAmount\":1}]}",
                    {{5, 1, true, false, 1}},
                    "\"levelBonusSaveInfos\"[0] is not an object; it is left out"}),
    [](const testing::TestParamInfo<LenientSave>& info) { return info.param.name; });

}  // namespace
