// brainteaser --validate on the shipped assets and on copies with one fault
// each: the fault is named with its file and field.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_run_support.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::GameRunTest;
using testing_support::runGame;

// Whole files, so the faults do not depend on what the shipped levels hold.
const char* const kLevel2WithAWordForDelay =
    R"({"objects": [{"name": "Level2", "components": [{"type": "TapToWinLevel", "levelType": "Click", "delayWin": "soon"}]}]})";
// Only the size is wrong here. The star is the first child of the first object and the sprite sits
// on its first component, so the field path is objects[0].children[0].components[0].sprite.size.
const char* const kLevel3WithANegativeSize = R"({"objects": [{"name": "Level3",
    "components": [{"type": "TapToWinLevel", "levelType": "Click"}],
    "children": [{"name": "Star", "components": [{"type": "SpriteRenderer", "sprite": {"emoji": "⭐", "size": -420}}]}]}]})";
// The json delimiter is needed because keys such as "Hint (English version)" hold a parenthesis
// followed by a quote, which would end a plain raw string early.
const char* const kTextsWithAListInRow2 = R"json([
  {"Level": 1, "English version": "One", "Hint (English version)": "Hint one", "Text Win (English)": "Won one"},
  {"Level": 2, "English version": "Two", "Hint (English version)": "Hint two", "Text Win (English)": ["Won two"]}
])json";

TEST_F(GameRunTest, ValidateOnTheShippedAssetsPrintsNothing) {
    auto r = runGame("--validate");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

// Declared ahead because Fault::make takes the fixture by reference, while the fixture takes Fault
// as its parameter type.
class ValidateFaultTest;

struct Fault {
    const char* name;
    // Breaks the copy of the assets in the test's folder.
    std::function<void(ValidateFaultTest&)> make;
    // The file, then the field, as the one line names them.
    const char* file;
    // Matched as a substring, so a row may give the bare field ("keyFolders") or pin the reason as
    // well ("delayWin: expected number").
    const char* field;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Fault.
// Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

// The members are public because the table's lambdas, which are not members of the fixture, call
// them to break the copied assets.
class ValidateFaultTest : public GameRunTest, public testing::WithParamInterface<Fault> {
public:
    void edit(const std::string& name, const std::string& from, const std::string& to) {
        // The qualified name reaches the base's function; an unqualified call would find this one
        // again and recurse without end.
        GameRunTest::edit(name, from, to);
    }
    void write(const std::string& name, const std::string& text) { GameRunTest::write(name, text); }
    fs::path at(const std::string& name) const { return dir / name; }
};

TEST_P(ValidateFaultTest, OneBrokenFieldIsNamedWithItsFileAndField) {
    // The copy has to come before make(), since the rows edit, remove or copy files that must
    // already be under assets/ in the test's folder.
    const std::string assets = "--assets '" + copyAssets() + "'";
    GetParam().make(*this);
    auto r = runGame("--validate " + assets);
    EXPECT_EQ(r.status, 4) << r.output;
    // A file that others name (a skeleton, a sound) is also reported in each
    // of them, with both files; every line is about the one fault.
    const auto out = testing_support::lines(r.output);
    ASSERT_FALSE(out.empty());
    bool own = false;
    for (const std::string& line : out) {
        EXPECT_THAT(line, HasSubstr(path("assets/") + GetParam().file + ": ")) << r.output;
        EXPECT_THAT(line, HasSubstr(GetParam().field)) << r.output;
        // rfind with position 0 matches only at the start of the line. A line that starts with
        // another file's path and names the broken one further on passes the checks above but does
        // not set own, so at least one line must be led by the broken file itself.
        own = own || line.rfind(path("assets/") + GetParam().file + ": ", 0) == 0;
    }
    EXPECT_TRUE(own) << "no line of its own:\n" << r.output;
}

// The name of each row becomes part of the test's name, so it must be unique and keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, ValidateFaultTest,
    testing::Values(
        Fault{"LevelField",
              [](ValidateFaultTest& t) {
                  t.write("assets/levels/Level2.json", kLevel2WithAWordForDelay);
              },
              "levels/Level2.json", "objects[0].components[0].delayWin: expected number"},
        Fault{"LevelSprite",
              [](ValidateFaultTest& t) {
                  t.write("assets/levels/Level3.json", kLevel3WithANegativeSize);
              },
              "levels/Level3.json", "objects[0].children[0].components[0].sprite.size"},
        Fault{
            "LevelWithoutALevelComponent",
            [](ValidateFaultTest& t) {
                t.write(
                    "assets/levels/Level3.json",
                    R"({"objects": [{"name": "Level3", "components": [{"type": "CircleCollider2D"}]}]})");
            },
            "levels/Level3.json", "objects[0].components: no level component"},
        Fault{"LevelNamedAfterAnother",
              [](ValidateFaultTest& t) {
                  // Only the name inside the file changes; the file is still Level3.json, and that
                  // is the key the message holds the name against.
                  t.edit("assets/levels/Level3.json", "\"name\": \"Level3\"",
                         "\"name\": \"Level2\"");
              },
              "levels/Level3.json", "objects[0].name: \"Level2\" is not the level's key Level3"},
        Fault{"Scene",
              [](ValidateFaultTest& t) {
                  // The first number of the list becomes a string, hence index 0 in the expected
                  // field.
                  t.edit("assets/scenes/Main.json", "\"levelRate\": [5,", "\"levelRate\": [\"5\",");
              },
              "scenes/Main.json", "levelRate[0]"},
        Fault{"Prefab",
              [](ValidateFaultTest& t) {
                  t.edit("assets/vfx/Star.json", "\"duration\": 0.3", "\"duration\": true");
              },
              "vfx/Star.json", "objects[0].components[1].duration"},
        Fault{"Resource",
              [](ValidateFaultTest& t) {
                  t.edit("assets/resources/UI/Rate.json", "\"name\": \"Rate\",", "\"name\": 7,");
              },
              "resources/UI/Rate.json", "objects[0].name"},
        Fault{"Skeleton",
              [](ValidateFaultTest& t) {
                  t.edit("assets/skeletons/win.json", "\"parent\": \"root\"",
                         "\"parent\": \"tail\"");
              },
              "skeletons/win.json", "bones[1].parent"},
        Fault{"Sound",
              [](ValidateFaultTest& t) {
                  t.edit("assets/sounds/click.json", "\"wave\": \"sine\"", "\"wave\": \"saw-ish\"");
              },
              "sounds/click.json", "notes[0].wave"},
        Fault{"LevelTexts",
              [](ValidateFaultTest& t) {
                  // Rows of the text table are counted from one, unlike the indexes in the other
                  // field paths: the list is in the second element, reported as row 2.
                  t.write("assets/texts/levels.json", kTextsWithAListInRow2);
              },
              "texts/levels.json", "row 2: \"Text Win (English)\""},
        Fault{"Catalogue",
              [](ValidateFaultTest& t) {
                  t.edit("assets/catalogue.json", "\"keyFolders\": [\"levels\"]",
                         "\"keyFolders\": \"levels\"");
              },
              "catalogue.json", "keyFolders"},
        Fault{"SolutionScript",
              [](ValidateFaultTest& t) {
                  // The first step is a plain wait for the level, so that the faulty tap is
                  // expected at index 1.
                  t.write("assets/levels/Level2.solution.json",
                          R"([{"waitFor": {"kind": "level", "action": "started", "timeout": 30}}, {"tap": "the star"}])");
              },
              "levels/Level2.solution.json", "steps[1].tap"},
        Fault{"MistakeScriptMissing",
              [](ValidateFaultTest& t) { fs::remove(t.at("assets/levels/Level3.mistake.json")); },
              "levels/Level3.json", "no mistake script (levels/Level3.mistake.json)"},
        Fault{"ScriptForNoLevel",
              [](ValidateFaultTest& t) {
                  // Copied rather than moved, so Level2 keeps its own script and the extra file is
                  // the only fault.
                  fs::copy_file(t.at("assets/levels/Level2.solution.json"),
                                t.at("assets/levels/Level999.solution.json"));
              },
              "levels/Level999.solution.json", "a solution script for no level"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameRunTest, ValidateReportsEveryFaultNotOnlyTheFirst) {
    const std::string assets = "--assets '" + copyAssets() + "'";
    write("assets/levels/Level2.json", kLevel2WithAWordForDelay);
    // The misspelt name is deliberate. This one rename gives two reports: Level3 has lost its
    // solution script, and the renamed file is neither a level nor a script of one.
    fs::rename(dir / "assets/levels/Level3.solution.json",
               dir / "assets/levels/Level3.soluton.json");
    auto r = runGame("--validate " + assets);
    EXPECT_EQ(r.status, 4) << r.output;
    // ElementsAre fixes both the number of lines and their order: one for the bad delayWin and two
    // for the rename, so a stop at the first fault or a repeated line would fail.
    EXPECT_THAT(
        testing_support::lines(r.output),
        testing::ElementsAre(HasSubstr("levels/Level2.json: objects[0].components[0].delayWin"),
                             HasSubstr("levels/Level3.json: no solution script"),
                             HasSubstr("levels/Level3.soluton.json: neither a level")))
        << r.output;
}

TEST_F(GameRunTest, ValidateNeedsNoDisplayAndGoesWithNoRunOption) {
    // runGame runs with DISPLAY and WAYLAND_DISPLAY unset.
    auto r = runGame("--validate --script x.json");
    // Options that cannot go together end with status 2, apart from the 4 for faulty assets. The
    // test never creates x.json, and the complaint expected is still about the pair of options.
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.output, HasSubstr("--validate cannot go with --script"));
    // The folder is never created, so the catalogue is the file expected to be named, with the
    // status of an asset fault.
    r = runGame("--validate --assets '" + path("nowhere") + "'");
    EXPECT_EQ(r.status, 4);
    EXPECT_THAT(r.output, HasSubstr(path("nowhere") + "/catalogue.json"));
}

}  // namespace
