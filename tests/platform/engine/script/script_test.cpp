/*
 * Feeds JSON step lists to the script parser and checks both outcomes. A good document must become
 * typed steps in document order. Each bad one must yield no script and an exact message that
 * begins with the source name "s.json". The bad inputs are a table run through one parameterised
 * test, so a new error case needs just another row with its full expected text.
 */
#include "platform/engine/script/script.h"

#include <gtest/gtest.h>

namespace {

using Kind = engine::ScriptStep::Kind;

TEST(ScriptTest, ParsesEveryStepKind) {
    auto doc = nlohmann::json::parse(R"([
        {"wait": 0.5}, {"down": [1, 2]}, {"move": [1, 3]}, {"up": [1, 4], "screen": true},
        {"tap": [0, 0]}, {"drag": {"from": [0, 0], "to": [2, 2], "seconds": 0.3}},
        {"path": {"points": [[0, 0], [1, 1], [2, 0]], "seconds": 1}}, {"key": "escape"},
        {"click": "Next"}, {"waitFor": {"kind": "level", "action": "started", "timeout": 5}},
        {"quit": true}, {"closeAd": "early"}
    ])");
    std::string error;
    auto script = engine::parseScript(doc, "s.json", error);
    // Stops here on failure, because the lines below dereference the script and index its steps.
    ASSERT_TRUE(script) << error;
    std::vector<Kind> kinds;
    for (auto& s : script->steps) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Wait, Kind::Down, Kind::Move, Kind::Up, Kind::Tap, Kind::Drag,
                                        Kind::Path, Kind::Key, Kind::Click, Kind::WaitFor, Kind::Quit,
                                        Kind::CloseAd}));
    EXPECT_EQ(script->steps[11].text, "early");
    EXPECT_TRUE(script->steps[3].screen);
    EXPECT_EQ(script->steps[6].points.size(), 3u);
    // The parser takes timeout out of the waitFor object and stores it in seconds. What stays in
    // match is the pattern of event fields, so timeout must not appear there.
    EXPECT_EQ(script->steps[9].match, nlohmann::json::parse(R"({"kind": "level", "action": "started"})"));
    EXPECT_EQ(script->steps[9].seconds, 5);
}

struct BadScript {
    std::string json;
    std::string error;
};

class BadScriptTest : public testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, NamesTheStepAndField) {
    // The texts are compared whole, so rewording a parser message means changing its row below.
    std::string error;
    EXPECT_FALSE(engine::parseScriptText(GetParam().json, "s.json", error));
    EXPECT_EQ(error, GetParam().error);
}

// A waitFor field nested far deeper than any script needs.
std::string deepWaitFor() {
    // The prefix is 44 characters long and already opens three levels. The 998th '[' is therefore
    // level 1001, the first past the limit of 1000, and stands at column 44 + 998 = 1042, the
    // column the last row expects. Changing the prefix moves that number.
    return R"([{"waitFor":{"kind":"level","timeout":1,"x":)" + std::string(100000, '[') +
           std::string(100000, ']') + "}}]";
}

// Paths in the messages count steps from 0, while JSON syntax errors count lines and columns from
// 1. In the broken "tap" row the stray '}' is the 16th character of the third line, two leading
// spaces included.
INSTANTIATE_TEST_SUITE_P(
    Bad, BadScriptTest,
    testing::Values(
        BadScript{R"({"wait": 1})", "s.json: expected a JSON array of steps"},
        BadScript{R"([{"wait": -1}])", "s.json: steps[0].wait: expected a number of 0 or more"},
        BadScript{R"([{"tap": [1]}])", "s.json: steps[0].tap: expected a point [x, y]"},
        BadScript{R"([{"wait": 1}, {"jump": 1}])", "s.json: steps[1].jump: unknown action"},
        BadScript{R"([{"drag": {"from": [0, 0], "to": [1, 1]}}])", "s.json: steps[0].drag.seconds: missing"},
        BadScript{R"([{"path": {"points": [[0, 0]], "seconds": 1}}])",
                  "s.json: steps[0].path.points: expected at least two points"},
        BadScript{R"([{"key": "space"}])", "s.json: steps[0].key: unknown key \"space\" (known: escape, back, c)"},
        BadScript{R"([{"waitFor": {"kind": "level"}}])", "s.json: steps[0].waitFor.timeout: missing"},
        BadScript{R"([{"tap": [0, 0], "wait": 1}])",
                  "s.json: steps[0]: a step has one action, found \"tap\" and \"wait\""},
        BadScript{R"([{}])", "s.json: steps[0]: a step needs an action"},
        BadScript{R"([{"quit": false}])", "s.json: steps[0].quit: expected true"},
        BadScript{R"([{"closeAd": true}])", "s.json: steps[0].closeAd: expected \"finished\" or \"early\""},
        BadScript{R"([{"closeAd": "later"}])", "s.json: steps[0].closeAd: expected \"finished\" or \"early\""},
        BadScript{"[\n  {\"wait\": 1},\n  {\"tap\": [1, 2}\n]",
                  "s.json: not valid JSON at line 3, column 16: syntax error while parsing array - "
                  "unexpected '}'; expected ']'"},
        BadScript{deepWaitFor(),
                  "s.json: not valid JSON at line 1, column 1042: arrays and objects nested more "
                  "than 1000 deep"}));

}  // namespace
