#include "platform/engine/render/rich_text.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr Color kBase{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRed{1, 0, 0, 1};

TEST(RichTextParseTest, ParsesTheTagsTheGameWrites) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Color yellow{1, 1, 0, 1};
    const std::vector<Case> cases = {
        {"plain", {{"plain", kBase, 40}}},
        {"Start Scene : <color=yellow>Main</color>", {{"Start Scene : ", kBase, 40}, {"Main", yellow, 40}}},
        {"<color=red>JSON DATA_HEROES not correct</color>", {{"JSON DATA_HEROES not correct", kRed, 40}}},
        {"a<color=#FF0000>b</color>c", {{"a", kBase, 40}, {"b", kRed, 40}, {"c", kBase, 40}}},
        {"<color=#ff000080>x</color>", {{"x", {1, 0, 0, 128 / 255.0f}, 40}}},
        {"<color=\"#F00\">x</color>", {{"x", kRed, 40}}},
        {"<color=RED>x", {{"x", kRed, 40}}},  // left open: to the end
        {"<color=red>a<color=#00FF00>b</color>c</color>",
         {{"a", kRed, 40}, {"b", {0, 1, 0, 1}, 40}, {"c", kRed, 40}}},
        {"Level 3<size=30>( level in doc:12)", {{"Level 3", kBase, 40}, {"( level in doc:12)", kBase, 30}}},
        {"<b>bold</b> <i>it</i>", {{"bold", kBase, 40, true}, {" ", kBase, 40}, {"it", kBase, 40, false, true}}},
        // What is not a tag we know stays as written.
        {"<color=nocolor>x</color>", {{"<color=nocolor>x</color>", kBase, 40}}},
        {"a </color> b", {{"a </color> b", kBase, 40}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", kBase, 40}}},
        {"<<color=red>x</color>", {{"<", kBase, 40}, {"x", kRed, 40}}},
        {"<size=abc>x", {{"<size=abc>x", kBase, 40}}},
        {"<unknown>x", {{"<unknown>x", kBase, 40}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseRichText(c.text, kBase, 40), c.runs) << c.text;
}

TEST(RichTextParseTest, StripsToTheShownText) {
    EXPECT_EQ(stripRichText("Start Scene : <color=yellow>Main</color>"), "Start Scene : Main");
    EXPECT_EQ(stripRichText("a <b>b</b> <oops>"), "a b <oops>");
}

}  // namespace
