/*
 * Checks the rich text parser, the stripping of tags and the console output against tables of
 * expected results. Parsing turns a marked-up string into runs, each with its text, colour, size
 * and bold and italic flags. Stripping keeps just the text that would be shown, and the console
 * form writes runs as ANSI escapes or as plain text. Tags that are not understood stay in the text
 * in all three. The console test also changes environment variables, which belong to the whole
 * process.
 */
#include "platform/engine/render/rich_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// Differs from the colours the tags below set, so a run that kept the base colour cannot be
// mistaken for a coloured one.
constexpr Color kBase{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRed{1, 0, 0, 1};

TEST(RichTextParseTest, ParsesTheTagsTheGameWrites) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Color yellow{1, 1, 0, 1};
    // A closing tag brings back the style that was in force before its opening tag, as the nested
    // colours show. The last two hex digits of an eight-digit colour are alpha: 80 is 128 / 255.
    // Text around a rejected tag stays in one run with it, and a closing tag with nothing open is
    // ordinary text.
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

// Log lines on the console: a terminal gets ANSI colours (the nearest of the
// sixteen every terminal has), bold and italic; anything else the plain text.
TEST(RichTextConsoleTest, ColoursOnATerminalPlainTextElsewhere) {
    // The machine running the tests may have either variable set, and both decide whether colours
    // are written.
    unsetenv("NO_COLOR");
    setenv("TERM", "xterm", 1);
    struct Case {
        const char* text;
        const char* onTerminal;
        const char* elsewhere;
    };
    // Code 0 resets every attribute, so each styled run ends with it and the next styled run
    // states its own codes in full: after the blue b, the c gets 91 again. Runs in the base style
    // carry no codes. Orange comes out as 33, and italic joins it in one sequence as 3;33.
    const Case cases[] = {
        {"Start Scene : <color=yellow>Preload</color>", "Start Scene : \x1b[93mPreload\x1b[0m", "Start Scene : Preload"},
        {"<color=red>JSON DATA_HEROES not correct</color>", "\x1b[91mJSON DATA_HEROES not correct\x1b[0m",
         "JSON DATA_HEROES not correct"},
        {"a<color=#008000>b</color>c", "a\x1b[32mb\x1b[0mc", "abc"},
        {"<color=red>a<color=blue>b</color>c", "\x1b[91ma\x1b[0m\x1b[34mb\x1b[0m\x1b[91mc\x1b[0m", "abc"},
        {"<b>bold</b> and <i><color=orange>it</color></i>", "\x1b[1mbold\x1b[0m and \x1b[3;33mit\x1b[0m",
         "bold and it"},
        // Sizes mean nothing on a console.
        {"Level 3<size=30>(doc:12)</size>", "Level 3(doc:12)", "Level 3(doc:12)"},
        {"1 < 2 <unknown>", "1 < 2 <unknown>", "1 < 2 <unknown>"},
        {"plain", "plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(consoleRichText(c.text, true), c.onTerminal) << c.text;
        EXPECT_EQ(consoleRichText(c.text, false), c.elsewhere) << c.text;
    }
    // A terminal that asks for no colours (NO_COLOR, or a dumb one) gets the plain text.
    setenv("NO_COLOR", "1", 1);
    // The variable was set after earlier calls, so it has to be looked up again and not remembered
    // from the first one.
    EXPECT_EQ(consoleRichText("<color=red>x</color>", true), "x");
    unsetenv("NO_COLOR");
    setenv("TERM", "dumb", 1);
    EXPECT_EQ(consoleRichText("<color=red>x</color>", true), "x");
    // Environment changes outlast the test, so the dumb terminal is not left behind for those that
    // follow.
    setenv("TERM", "xterm", 1);
}

}  // namespace
