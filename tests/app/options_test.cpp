/*
 * Checks how a command line becomes a ParseResult, without starting the game. Each test passes its
 * arguments to one helper, which puts a program name in front and calls app::parseOptions, and
 * then looks at the exit code before anything else. The tests expect -1 when the options were
 * read, 0 for help and 2 for a rejected line, the last two with text in output. Rejected lines are
 * rows of a parameterized suite, so covering another one takes a new row, not a new test.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Takes the vector by value, so the inserted program name never reaches the caller's list. The
// array has no closing null pointer as main's argv has; its end is known from the count alone.
app::ParseResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "brainteaser");
    return app::parseOptions(static_cast<int>(args.size()), args.data());
}

TEST(OptionsTest, ReadsEveryOption) {
    auto r = parse({"--headless", "--data-dir", "d", "--settings", "s.json", "--script", "x.json", "--trace",
                    "t.jsonl", "--screenshot", "a.png", "--at", "1.5", "--screenshot", "b.png", "--at", "3",
                    "--max-seconds", "10", "--max-frames", "600", "--print-prefs"});
    ASSERT_EQ(r.exitCode, -1) << r.output;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.printPrefs);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_EQ(o.scriptFile, "x.json");
    EXPECT_EQ(o.traceFile, "t.jsonl");
    // Asserted, not expected: the lines below index the second entry.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    // The second --at belongs to the second --screenshot, and its value is written without a
    // decimal point.
    EXPECT_EQ(o.screenshots[1].atSeconds, 3);
    EXPECT_EQ(o.maxSeconds, 10);
    EXPECT_EQ(o.maxFrames, 600);
}

TEST(OptionsTest, ReadsTheAuthoringOptions) {
    auto r = parse({"--level", "Level82"});
    ASSERT_EQ(r.exitCode, -1) << r.output;
    EXPECT_EQ(r.options.level, "Level82");
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.autoplay, app::AutoplayMode::Off);

    // The whole result is replaced, so no flag from the parse before can carry over.
    r = parse({"--validate", "--assets", "a"});
    ASSERT_EQ(r.exitCode, -1) << r.output;
    EXPECT_TRUE(r.options.validate);
    EXPECT_FALSE(r.options.cheats);

    r = parse({"--cheats", "--headless"});
    ASSERT_EQ(r.exitCode, -1) << r.output;
    EXPECT_TRUE(r.options.cheats);

    // Autoplay always runs headless; a bare --autoplay plays the solutions.
    const std::pair<std::vector<const char*>, app::AutoplayMode> modes[] = {
        {{"--autoplay"}, app::AutoplayMode::Solutions},
        {{"--autoplay=solutions"}, app::AutoplayMode::Solutions},
        {{"--autoplay=mistakes", "--level", "Level3"}, app::AutoplayMode::Mistakes},
        {{"--autoplay", "--headless"}, app::AutoplayMode::Solutions},
    };
    for (const auto& [args, mode] : modes) {
        r = parse(args);
        ASSERT_EQ(r.exitCode, -1) << r.output;
        EXPECT_EQ(r.options.autoplay, mode) << args[0];
        // Only the last row passes --headless itself; in the others --autoplay alone has to set
        // it.
        EXPECT_TRUE(r.options.headless);
    }
}

TEST(OptionsTest, NoArgumentsMeansWindowedPlay) {
    auto r = parse({});
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.maxFrames);
}

struct BadArgs {
    std::vector<const char*> args;
};

class BadOptionsTest : public testing::TestWithParam<BadArgs> {};

TEST_P(BadOptionsTest, ExitsTwoWithAMessage) {
    auto r = parse(GetParam().args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.output.empty());
}

// The rows cover an unknown flag, bad numbers, --screenshot and --at without each other, a missing
// value, a stray word, malformed level keys, an unknown autoplay mode and options that exclude
// each other.
INSTANTIATE_TEST_SUITE_P(Bad, BadOptionsTest,
                         testing::Values(BadArgs{{"--bogus"}}, BadArgs{{"--max-frames", "ten"}},
                                         BadArgs{{"--max-frames", "-1"}}, BadArgs{{"--screenshot", "a.png"}},
                                         BadArgs{{"--at", "2"}}, BadArgs{{"--data-dir"}},
                                         BadArgs{{"stray"}}, BadArgs{{"--level", "level9"}},
                                         BadArgs{{"--level", "Level"}}, BadArgs{{"--level", "Level9x"}},
                                         BadArgs{{"--autoplay=sometimes"}},
                                         BadArgs{{"--autoplay", "--script", "x.json"}},
                                         BadArgs{{"--autoplay", "--max-seconds", "5"}},
                                         BadArgs{{"--validate", "--trace", "t.jsonl"}},
                                         BadArgs{{"--validate", "--level", "Level2"}},
                                         BadArgs{{"--validate", "--autoplay"}}),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so other characters are dropped and the row index is added:
                             // --max-frames -1, at index 2, becomes maxframes1_2.
                             std::string name;
                             for (const char* a : info.param.args)
                                 for (const char* c = a; *c; ++c)
                                     if (isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name + "_" + std::to_string(info.index);
                         });

TEST(OptionsTest, HelpListsTheContractAndExitsZero) {
    auto r = parse({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* opt : {"--headless", "--data-dir", "--settings", "--print-prefs", "--script", "--trace",
                            "--screenshot", "--at", "--max-seconds", "--max-frames", "--level", "--validate",
                            "--autoplay"}) {
        // A substring search, so the help's wording and order can change freely.
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
    }
}

}  // namespace
