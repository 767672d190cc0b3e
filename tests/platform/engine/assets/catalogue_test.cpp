/*
 * Checks how catalogue text is parsed, what its lookups return and which paths and keys are
 * accepted. Catalogue::parse takes the text, a file name used in messages and an error string; on
 * failure its result is false and the string says where the text is wrong. Broken texts and path
 * rules are covered by tables of cases, so a new rule is tested by adding a row. The text is
 * parsed from memory, so the files it names need not exist.
 */
#include "platform/engine/assets/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::Catalogue;
using testing::HasSubstr;

namespace {

TEST(CatalogueTest, ReadsScenesKeysAndResources) {
    std::string error;
    auto c = Catalogue::parse(R"({
        // comments are allowed
        "scenes": [{"name": "Preload", "path": "scenes/Preload.json"}, {"name": "Main", "path": "scenes/Main.json"}],
        "keys": {"Level7": "levels/Level7.json", "Sort": {"path": "text/LevelSort.txt", "kind": "text"}},
        "keyFolders": ["levels", "bonus"],
        "resourceFolder": "res",
        "resources": {"Sound Table": "audio/table.json"}
    })",
                              "catalogue.json", error);
    ASSERT_TRUE(c) << error;
    // The index is the position in the scenes list, counted from 0, and -1 stands for a name that
    // is not listed.
    EXPECT_EQ(c->sceneIndex("Main"), 1);
    EXPECT_EQ(c->sceneIndex("Menu"), -1);
    ASSERT_NE(c->key("Level7"), nullptr);
    EXPECT_EQ(c->key("Level7")->path, "levels/Level7.json");
    // A key written as a bare path has an empty kind; only the object form can give one, as Sort
    // does.
    EXPECT_EQ(c->key("Level7")->kind, "");
    EXPECT_EQ(c->key("Sort")->kind, "text");
    EXPECT_EQ(c->key("Level8"), nullptr);
    EXPECT_EQ(c->resource("Sound Table")->path, "audio/table.json");
    EXPECT_EQ(c->keyFolders(), (std::vector<std::string>{"levels", "bonus"}));
    EXPECT_EQ(c->resourceFolder(), "res");
}

// text is a std::string because one case is put together at run time. error is a fragment to be
// found in the message, so a row can leave out the file name.
struct BadCatalogue {
    std::string text;
    const char* error;
};

class BadCatalogueTest : public testing::TestWithParam<BadCatalogue> {};

TEST_P(BadCatalogueTest, NamesFileAndField) {
    std::string error;
    EXPECT_FALSE(Catalogue::parse(GetParam().text, "assets/catalogue.json", error));
    EXPECT_THAT(error, HasSubstr(GetParam().error));
}

// In the nesting case the text before the brackets is 15 characters long and the outer object is
// level 1. The 1000th bracket is thus level 1001, the first beyond the limit, and sits at column
// 15 + 1000 = 1015. Parsing has to stop there instead of following all 100000.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadCatalogueTest,
    testing::Values(
        BadCatalogue{R"({"scenes": [}")", "assets/catalogue.json: invalid JSON at line 1"},
        BadCatalogue{R"({"keyFolders": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                     "assets/catalogue.json: invalid JSON at line 1, column 1015: arrays and "
                     "objects nested more than 1000 deep"},
        BadCatalogue{R"({"scene": []})", "assets/catalogue.json: scene: unknown field"},
        BadCatalogue{R"({"scenes": [{"name": "Main"}]})", "scenes[0]: missing member 'path'"},
        BadCatalogue{
            R"({"scenes": [{"name": "A", "path": "a.json"}, {"name": "A", "path": "b.json"}]})",
            "scenes[1].name: scene 'A' is listed twice"},
        BadCatalogue{R"({"keys": {"Level7": 7}})",
                     "keys.Level7: expected a path or {\"path\": …, \"kind\": …}, got number"},
        BadCatalogue{R"({"keys": {"Level7": "../secret.json"}})",
                     "keys.Level7: '../secret.json' is not a relative path"},
        BadCatalogue{R"({"keys": {"a/b": "x.json"}})", "keys.a/b: not a plain key name"},
        BadCatalogue{R"({"keyFolders": ["/etc"]})", "keyFolders[0]: '/etc' is not a relative path"},
        BadCatalogue{R"({"resources": {"UI/Rate": {"file": "x.json"}}})",
                     "resources.UI/Rate.file: unknown field"}));

struct PathCase {
    const char* path;
    bool safe;
};

class SafePathTest : public testing::TestWithParam<PathCase> {};

// The decision rests on the text of the path alone; none of these files is looked up.
TEST_P(SafePathTest, StaysInsideTheFolder) {
    EXPECT_EQ(engine::isSafeRelativePath(GetParam().path), GetParam().safe) << GetParam().path;
}

// Spaces are allowed. Refused are empty text, absolute paths, "." and ".." segments, empty
// segments (including one after a trailing slash), backslashes, colons and control characters.
INSTANTIATE_TEST_SUITE_P(
    Paths, SafePathTest,
    testing::Values(PathCase{"levels/Level7.json", true}, PathCase{"Sound Table", true},
                    PathCase{"UI/Check Connect", true}, PathCase{"", false},
                    PathCase{"/abs", false}, PathCase{"a/../b", false}, PathCase{"..", false},
                    PathCase{"./a", false}, PathCase{"a//b", false}, PathCase{"a/", false},
                    PathCase{"a\\b", false}, PathCase{"C:x", false}, PathCase{"a\nb", false}));

// Stricter than a path: "levels/Level12" would pass as a relative path but not as a key.
TEST(SafeKeyTest, IsOneSegment) {
    EXPECT_TRUE(engine::isSafeKey("Level12"));
    EXPECT_FALSE(engine::isSafeKey("levels/Level12"));
    EXPECT_FALSE(engine::isSafeKey(".."));
}

}  // namespace
