/*
 * These tests cover the list of bonus levels at three depths: lookup in a list built by hand, Read
 * on JSON text, and loading through the asset service from a folder on disk. Read either returns a
 * database or fills an error that names the file and the field, and the refused texts compare that
 * message word for word. The asset test adds the check that Read alone does not make, that a named
 * bonus level exists as a resource.
 */
#include "progress/level_bonus_database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"

namespace {

TEST(LevelBonusDatabaseTest, LookupFindsTheFirstMatchingLevel) {
    LevelBonusDatabase db;
    // The list is built by hand because Read would refuse it: level 1 stands at positions 1 and 2,
    // while Read requires an entry's level to equal its position. The lookup compares levels from
    // the front, so GetLevelBonusData(1) gives LevelBonus2 and not LevelBonus3.
    db.levelBonusDatas = {{0, {"LevelBonus1", 3}}, {1, {"LevelBonus2", 4}}, {1, {"LevelBonus3", 5}}};
    ASSERT_NE(db.GetLevelBonusData(1), nullptr);
    EXPECT_EQ(db.GetLevelBonusData(1)->levelObject.assetKey, "LevelBonus2");
    EXPECT_EQ(db.GetLevelBonusData(-1), nullptr);
    EXPECT_EQ(LevelBonusDatabase{}.GetLevelBonusData(0), nullptr);
}

TEST(LevelBonusDatabaseTest, ReadsTheEntriesInOrderAndAllowsComments) {
    std::string error;
    // The text starts with a // line ahead of the JSON object, which strict JSON does not allow,
    // so the reader has to skip comments.
    auto db = LevelBonusDatabase::Read(R"(// the bonus levels
        {"levelBonusDatas": [{"level": 0, "levelObject": "Bonus/Gift"}, {"level": 1, "levelObject": "Bonus/Dig"}]})",
                                       "bonus/database.json", error);
    ASSERT_TRUE(db) << error;
    ASSERT_EQ(db->levelBonusDatas.size(), 2u);
    EXPECT_EQ(db->levelBonusDatas[1].level, 1);
    EXPECT_EQ(db->levelBonusDatas[1].levelObject.assetKey, "Bonus/Dig");
    // An entry in the file gives only a path, so the layer count of the object it fills stays at
    // 0.
    EXPECT_EQ(db->levelBonusDatas[1].levelObject.layerAmount, 0);
}

struct BadDatabase {
    // The name becomes the suffix of the generated test's name, so it must be unique in the list
    // and hold only letters, digits or underscores.
    const char* name;
    const char* text;
    const char* error;  // the whole message
};

class LevelBonusDatabaseBadTest : public testing::TestWithParam<BadDatabase> {};

TEST_P(LevelBonusDatabaseBadTest, IsRefusedNamingTheFileAndTheField) {
    std::string error;
    EXPECT_FALSE(LevelBonusDatabase::Read(GetParam().text, "bonus/database.json", error));
    EXPECT_EQ(error, GetParam().error);
}

// Where a message holds a number, it follows from the text. The NotJson text is 21 characters
// long, so the input ends at column 22. In LevelOutOfOrder the second entry is at index 1 but says
// level 2, so the message expects 1 and reports 2.
INSTANTIATE_TEST_SUITE_P(
    Read, LevelBonusDatabaseBadTest,
    testing::Values(
        BadDatabase{"NotJson", R"({"levelBonusDatas": [)",
                    "bonus/database.json: not valid JSON at line 1, column 22: syntax error while parsing value - "
                    "unexpected end of input; expected '[', '{', or a literal"},
        BadDatabase{"NotAnObject", "[]", "bonus/database.json: expected an object with \"levelBonusDatas\""},
        BadDatabase{"NoList", "{}", "bonus/database.json: levelBonusDatas: missing"},
        BadDatabase{"UnknownMember", R"({"levelBonusDatas": [], "extra": 1})", "bonus/database.json: extra: unknown member"},
        BadDatabase{"ListNotArray", R"({"levelBonusDatas": {}})", "bonus/database.json: levelBonusDatas: expected an array"},
        BadDatabase{"EntryNotObject", R"({"levelBonusDatas": [3]})",
                    "bonus/database.json: levelBonusDatas[0]: expected an object"},
        BadDatabase{"LevelMissing", R"({"levelBonusDatas": [{"levelObject": "Bonus/Gift"}]})",
                    "bonus/database.json: levelBonusDatas[0].level: missing"},
        BadDatabase{"LevelNotWhole", R"({"levelBonusDatas": [{"level": 0.5, "levelObject": "Bonus/Gift"}]})",
                    "bonus/database.json: levelBonusDatas[0].level: expected a whole number"},
        BadDatabase{"LevelOutOfOrder",
                    R"({"levelBonusDatas": [{"level": 0, "levelObject": "A"}, {"level": 2, "levelObject": "B"}]})",
                    "bonus/database.json: levelBonusDatas[1].level: expected 1 (the entry's position), found 2"},
        BadDatabase{"ObjectEmpty", R"({"levelBonusDatas": [{"level": 0, "levelObject": ""}]})",
                    "bonus/database.json: levelBonusDatas[0].levelObject: expected the resource path of a bonus level"},
        BadDatabase{"ObjectMissing", R"({"levelBonusDatas": [{"level": 0}]})",
                    "bonus/database.json: levelBonusDatas[0].levelObject: missing"},
        BadDatabase{"EntryUnknownMember", R"({"levelBonusDatas": [{"level": 0, "levelObject": "A", "layers": 4}]})",
                    "bonus/database.json: levelBonusDatas[0].layers: unknown member"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Through the asset service: every bonus level the database names must be a
// file of the assets folder, so a misspelt path is reported where it is written.
TEST(LevelBonusDatabaseAssetTest, NamesABonusLevelWithoutAFileWhereItIsWritten) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder,
    // and the remove_all after it clears what an earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("bonus_database_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "resources" / "Bonus");
    fs::create_directories(dir / "bonus");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the assets are opened. Bonus/Listed is found through its catalogue entry,
    // Bonus/Gift only as a file under the resource folder, so the first case covers both ways to
    // name a level.
    std::ofstream(dir / "catalogue.json") << R"({"resourceFolder": "resources", "resources": {
        "Bonus/Database": {"path": "bonus/database.json", "kind": "bonusdatabase"},
        "Bonus/Listed": "bonus/listed.json"}})";
    std::ofstream(dir / "resources" / "Bonus" / "Gift.json") << R"({"objects": [{"name": "Gift"}]})";
    std::ofstream(dir / "bonus" / "listed.json") << R"({"objects": [{"name": "Listed"}]})";
    struct Case {
        const char* database;
        const char* error;  // empty: reads
    };
    for (Case c : {Case{R"({"levelBonusDatas": [{"level": 0, "levelObject": "Bonus/Gift"},
                                                {"level": 1, "levelObject": "Bonus/Listed"}]})", ""},
                   Case{R"({"levelBonusDatas": [{"level": 0, "levelObject": "Bonus/Gift"},
                                                {"level": 1, "levelObject": "Bonus/Gfit"}]})",
                        "bonus/database.json: levelBonusDatas[1].levelObject: no resource 'Bonus/Gfit'"}}) {
        SCOPED_TRACE(c.database);
        // Opening the stream truncates the file, so the second case fully replaces the first.
        // Engine and assets are also made anew for each case, so no database loaded earlier can
        // answer for the new text.
        std::ofstream(dir / "bonus" / "database.json") << c.database;
        engine::Engine engine;
        auto opened = engine::Assets::open(engine, dir);
        ASSERT_TRUE(opened.value) << opened.error;
        // The catalogue gives Bonus/Database the kind "bonusdatabase", so the kind is registered
        // before the load that needs it.
        registerBonusDatabaseAssetKind(*opened.value);
        std::string error;
        auto db = opened.value->loadAs<LevelBonusDatabaseAsset>("Bonus/Database", &error);
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(db) << error;
            EXPECT_EQ(db->database().levelBonusDatas.size(), 2u);
        } else {
            EXPECT_FALSE(db);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
