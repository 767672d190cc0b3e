// brainteaser --autoplay: every shipped level of the stage order solved by its
// solution script, every mistake script counted as a mistake, and a level
// whose script does not do what it should failing with the reason.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_run_support.h"
#include "progress/config_level.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::GameRunTest;
using testing_support::runGame;

// The default stage order's levels that ship a file, in that order.
std::vector<std::string> shippedLevels() {
    std::vector<std::string> out;
    // Walks the stage order and not the folder, so the result can be compared with the report line
    // by line. A key without a file is passed over.
    for (const std::string& key : ParseStageOrder(kDefaultStageOrder))
        if (fs::exists(fs::path(BT_SOURCE_DIR) / "assets" / "levels" / (key + ".json")))
            out.push_back(key);
    return out;
}

// The first word of each line before the summary, and the summary.
struct Report {
    std::vector<std::string> levels;  // one line per level, as printed
    std::string summary;
};

// Sorts the lines by how they begin: "autoplay " marks the summary, four spaces mark a detail
// under a level, which is dropped, and the rest count as level lines. A stray unindented line thus
// raises the level count and shows up in the callers' size checks. rfind with position 0 tests for
// a prefix.
Report readReport(const std::string& output) {
    Report r;
    for (const std::string& line : testing_support::lines(output)) {
        if (line.rfind("autoplay ", 0) == 0)
            r.summary = line;
        else if (line.rfind("    ", 0) != 0)
            r.levels.push_back(line);
    }
    return r;
}

struct ModeCase {
    const char* name;
    const char* option;
    const char* result;  // the word each level's line carries
    const char* detail;  // and what follows its time
};

// GoogleTest finds this overload by the parameter's type when it prints a case; without it the
// output would show the object's raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoplayShippedTest : public GameRunTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(AutoplayShippedTest, EveryShippedLevelPassesInStageOrder) {
    const ModeCase& mode = GetParam();
    auto r = runGame(std::string("--headless ") + mode.option);
    EXPECT_EQ(r.status, 0) << r.output;
    const Report report = readReport(r.output);
    const std::vector<std::string> levels = shippedLevels();
    ASSERT_FALSE(levels.empty());
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(report.levels.size(), levels.size()) << r.output;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The space after the key keeps Level3 from matching a line of Level30.
        EXPECT_THAT(report.levels[i], StartsWith(levels[i] + " ")) << r.output;
        // Matches, for example, " solved   3.25 s": the word, one or more spaces, then seconds
        // with exactly two decimals.
        EXPECT_THAT(report.levels[i], testing::ContainsRegex(std::string(" ") + mode.result +
                                                             " +[0-9]+\\.[0-9]{2} s"))
            << r.output;
        // The Solutions case has an empty detail, which every line contains, so this check matters
        // for the mistakes.
        EXPECT_THAT(report.levels[i], HasSubstr(mode.detail)) << r.output;
    }
    EXPECT_THAT(report.summary, HasSubstr(std::to_string(levels.size()) + " of " +
                                          std::to_string(levels.size()) + " levels passed"));
}

INSTANTIATE_TEST_SUITE_P(Modes, AutoplayShippedTest,
                         testing::Values(ModeCase{"Solutions", "--autoplay", "solved", ""},
                                         ModeCase{"Mistakes", "--autoplay=mistakes", "mistake",
                                                  "counted, not completed"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Declared ahead because Fault's make takes the fixture, while the fixture in turn takes Fault as
// its parameter.
class AutoplayFaultTest;

// One way to spoil Level3. make changes the copied assets before the run; why and below are texts
// the output must then hold. below must not be null, since the test reads its first character to
// see whether it is empty.
struct Fault {
    const char* name;
    const char* option;
    std::function<void(AutoplayFaultTest&)> make;
    const char* why;    // on Level3's line
    const char* below;  // on a line under it; "" for none
};

void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

class AutoplayFaultTest : public GameRunTest, public testing::WithParamInterface<Fault> {
public:
    // Puts the steps behind a wait for Level3's start. steps is one JSON object or several with
    // commas between them, without the surrounding brackets.
    void writeScript(const std::string& name, const std::string& steps) {
        write(
            "assets/levels/" + name,
            R"([{"waitFor": {"kind": "level", "key": "Level3", "action": "started", "timeout": 15}}, )" +
                steps + "]");
    }
    // edit, write and at are public here so that the lambdas in the fault table, which stand
    // outside the class, can reach the fixture's files whatever access the base class gives.
    void edit(const std::string& name, const std::string& from, const std::string& to) {
        GameRunTest::edit(name, from, to);
    }
    void write(const std::string& name, const std::string& text) { GameRunTest::write(name, text); }
    fs::path at(const std::string& name) const { return dir / name; }
};

// A copy of the assets where Level3 goes wrong: its line says why, the
// level before it still passes, and the run fails.
TEST_P(AutoplayFaultTest, AFailingLevelIsNamedWithTheReasonAndTheOthersStillPlay) {
    // The copy has to exist before make runs, because make writes, copies or removes files in it.
    const std::string assets = "--assets '" + copyAssets() + "'";
    GetParam().make(*this);
    auto r = runGame(std::string("--headless ") + GetParam().option + " " + assets);
    // A run that played but had a failing level ends with 4; a refused command line, as in the
    // last test, ends with 2.
    EXPECT_EQ(r.status, 4) << r.output;
    const Report report = readReport(r.output);
    ASSERT_GE(report.levels.size(), 2u) << r.output;
    // Level2 is first in the stage order and Level3 second, which is why the load error in the
    // table speaks of play position 1, counted from 0.
    EXPECT_THAT(report.levels[0], StartsWith("Level2 ")) << r.output;
    EXPECT_THAT(report.levels[0], testing::Not(HasSubstr("FAILED"))) << r.output;
    EXPECT_THAT(report.levels[1], StartsWith("Level3 ")) << r.output;
    EXPECT_THAT(report.levels[1], HasSubstr("FAILED")) << r.output;
    EXPECT_THAT(report.levels[1], HasSubstr(GetParam().why)) << r.output;
    if (*GetParam().below) {
        // Searched for in the whole output, because readReport drops the indented lines.
        EXPECT_THAT(r.output, HasSubstr("    " + std::string(GetParam().below))) << r.output;
    }
    EXPECT_THAT(report.summary, HasSubstr("FAILED: Level3")) << r.output;
}

// A whole level file with one unreadable field, whatever the shipped Level3 holds.
const char* const kUnreadableLevel3 =
    R"({"objects": [{"name": "Level3", "components": [{"type": "TapToWinLevel", "levelType": "Click", "delayWin": "soon"}]}]})";

// Five faults run with --autoplay and two with --autoplay=mistakes. In the second mode completing
// the level is itself the failure, and so is a script that ends with no mistake counted.
INSTANTIATE_TEST_SUITE_P(
    Faults, AutoplayFaultTest,
    testing::Values(
        Fault{"SolutionMissesTheAnswer", "--autoplay",
              [](AutoplayFaultTest& t) {
                  // A script that just waits ends without an error and without an answer, so the
                  // level fails by the 5 s allowed after the script's end.
                  t.writeScript("Level3.solution.json", R"({"wait": 0.2})");
              },
              "not completed 5 s after its script ended",
              "replay: brainteaser --headless --level Level3 --script"},
        Fault{"NoSolution", "--autoplay",
              [](AutoplayFaultTest& t) { fs::remove(t.at("assets/levels/Level3.solution.json")); },
              "no solution script (levels/Level3.solution.json)", ""},
        Fault{"SolutionStepCannotRun", "--autoplay",
              [](AutoplayFaultTest& t) {
                  t.writeScript("Level3.solution.json", R"({"click": "No Such Thing"})");
              },
              "its script stopped: ", ""},
        Fault{"SolutionQuitsFirst", "--autoplay",
              [](AutoplayFaultTest& t) {
                  t.writeScript("Level3.solution.json", R"({"quit": true})");
              },
              "the run ended before the level completed", ""},
        Fault{"LevelDoesNotRead", "--autoplay",
              [](AutoplayFaultTest& t) {
                  // Here the level file is at fault and the script is not: the level's line
                  // reports the stopped script, and the load error below it gives the cause.
                  t.write("assets/levels/Level3.json", kUnreadableLevel3);
              },
              "its script stopped: ", "error: Level Level3 (play position 1) could not be loaded"},
        Fault{"MistakeSolves", "--autoplay=mistakes",
              [](AutoplayFaultTest& t) {
                  // The solution serves as the mistake script and so completes the level. Without
                  // overwrite_existing, copy_file would fail if Level3 already has a mistake
                  // script.
                  fs::copy_file(t.at("assets/levels/Level3.solution.json"), t.at("assets/levels/Level3.mistake.json"),
                                fs::copy_options::overwrite_existing);
              },
              "its mistake script completed the level", ""},
        Fault{"MistakeCountsNothing", "--autoplay=mistakes",
              [](AutoplayFaultTest& t) {
                  t.writeScript("Level3.mistake.json", R"({"wait": 0.2})");
              },
              "no mistake was counted", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameRunTest, AutoplayOfOneLevelPlaysOnlyItAndLeavesTheDataFolderAlone) {
    auto r = runGame("--autoplay --level Level3 " + dataArg());
    EXPECT_EQ(r.status, 0) << r.output;
    const Report report = readReport(r.output);
    ASSERT_EQ(report.levels.size(), 1u) << r.output;
    EXPECT_THAT(report.levels[0], StartsWith("Level3 "));
    // The run was given a data folder through dataArg() and still must not create it.
    EXPECT_FALSE(fs::exists(dir / "data"));

    r = runGame("--autoplay --level Level99");
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.output, HasSubstr("--level Level99: no such level"));
    r = runGame("--autoplay --trace t.jsonl");
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.output, HasSubstr("--autoplay cannot go with --trace"));
}

}  // namespace
