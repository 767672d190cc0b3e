/*
 * Checks that JSON text is parsed up to a fixed nesting depth and that a refusal gives the line,
 * column and reason, with lines and columns counted from 1.
 */
#include "platform/engine/core/json_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using engine::JsonTextError;
using engine::kMaxJsonDepth;
using engine::parseJsonText;

// Alternates arrays and objects from the outside in: depth 3 around 7 gives [{"a":[7]}]. With no
// inner text the depth has to be odd, since an innermost object would lack its value.
std::string nested(int depth, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += i % 2 ? "{\"a\":" : "[";
    text += inner;
    for (int i = depth - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
    return text;
}

TEST(JsonTextTest, NestingUpToTheBoundIsRead) {
    JsonTextError error;
    auto value = parseJsonText(nested(kMaxJsonDepth, "7"), error);
    ASSERT_TRUE(value) << error.text();
    const nlohmann::json* inner = &*value;
    for (int i = 0; i < kMaxJsonDepth; ++i) inner = i % 2 ? &(*inner)["a"] : &(*inner)[0];
    EXPECT_EQ(*inner, 7);
}

struct Refused {
    const char* name;
    std::string text;
    bool comments;
    std::size_t line, column;
    std::string what;  // start of the reason
};

class JsonTextRefusedTest : public testing::TestWithParam<Refused> {};

TEST_P(JsonTextRefusedTest, SaysWhereAndWhy) {
    JsonTextError error;
    EXPECT_FALSE(parseJsonText(GetParam().text, error, GetParam().comments));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_EQ(error.column, GetParam().column);
    // Searching backwards from position 0 can match only there, so this tests that the reason
    // starts with the expected text.
    EXPECT_EQ(error.what.rfind(GetParam().what, 0), 0u) << error.what;
}

const std::string kTooDeep = "arrays and objects nested more than 1000 deep";

// For nesting, the column is that of the bracket that goes too deep. Each array and object pair
// takes 6 characters, so 500 pairs put the 1001st opening at column 3001. On the later line the
// outer object is level 1 and 6 characters come first, so the 1000th bracket is refused, at 1006.
// Unfinished input is placed at its last character, column 6.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonTextRefusedTest,
    testing::Values(
        Refused{"OneLevelTooDeep", nested(kMaxJsonDepth + 1), false, 1, 1 + 6 * (kMaxJsonDepth / 2), kTooDeep},
        Refused{"HundredThousandDeep", std::string(100000, '[') + std::string(100000, ']'), false, 1, 1001,
                kTooDeep},
        Refused{"DeepOnALaterLine", "{\n \"x\": " + std::string(2000, '['), false, 2, 1006, kTooDeep},
        Refused{"Syntax", "{\n  \"a\": 1,\n  \"b\" 2\n}", false, 3, 7, "syntax error while parsing object separator"},
        Refused{"CommentsWhenNotAllowed", "// note\n{}", false, 1, 1, "syntax error"},
        Refused{"EndOfInput", "[1, 2", false, 1, 6, "syntax error while parsing array"}),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

// Brackets inside strings, after escaped quotes and inside comments are text,
// not nesting.
TEST(JsonTextTest, BracketsInStringsAndCommentsDoNotCount) {
    const std::string many(3000, '[');
    JsonTextError error;
    // The value of b opens with an escaped quote and ends in an escaped backslash, so the quote
    // after that does close the string.
    auto value = parseJsonText("{\"a\": \"" + many + "\", \"b\": \"\\\"" + many + "\\\\\"}", error);
    ASSERT_TRUE(value) << error.text();
    EXPECT_EQ((*value)["a"], many);
    value = parseJsonText("// " + many + "\n/* " + many + " */ [1]", error, true);
    ASSERT_TRUE(value) << error.text();
    EXPECT_EQ(*value, nlohmann::json::array({1}));
}

TEST(JsonTextTest, TheNamedFormNamesTheSource) {
    std::string error;
    EXPECT_FALSE(parseJsonText("[1,,2]", "run.json", error));
    EXPECT_EQ(error, "run.json: not valid JSON at line 1, column 4: syntax error while parsing value - "
                     "unexpected ','; expected '[', '{', or a literal");
}

}  // namespace
