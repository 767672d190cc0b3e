/*
 * Drives a LocalizeManager component inside a real engine. Tables go in through LoadData, through
 * the text asset that Init loads, or from a local web server asked by CacheData, and are read back
 * through GetDataLevel and the public levelData rows. Two rules run through the cases: a table
 * that cannot be read leaves the old rows standing, while a bad cell or row inside a readable
 * table is emptied and reported. The last test needs no engine and checks the table in the source
 * tree through the static ReadTable.
 */
#include "progress/localize_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "log_capture.h"
#include "platform/engine/core/application.h"
#include "platform/services/http_client.h"
#include "platform/services/local_server.h"
#include "platform/services/service_settings.h"

namespace {

// Five rows, and several tests count on that number. Three of them could claim level 37, so a
// lookup shows which spelling wins. The extra "Notes" array is skipped without an error, or the
// error count in the CacheData test would be 2.
constexpr const char* kTable = R"json([
  {"Level": 37, "English version": "first", "Hint (English version)": "h", "Text Win (English)": "w", "Notes": [1]},
  {"Level": "37", "English version": "second"},
  {"Level": "037", "English version": "padded"},
  {"Level": "12", "English version": null},
  {"English version": "no level"}
])json";

// The engine owns the component, so texts is a plain pointer that is valid as long as game. The
// capture is declared last: it starts after the component exists and stops before the engine is
// destroyed.
class LocalizeManagerTest : public testing::Test {
  protected:
    engine::Engine game;
    LocalizeManager* texts = game.createObject("Localize").addComponent<LocalizeManager>();
    test_logs::LogCapture logs;
};

TEST_F(LocalizeManagerTest, FindsTheRowOfALevelObject) {
    ASSERT_TRUE(texts->LoadData(kTable));
    struct Case {
        const char* name;
        const char* title;  // null: not found
    };
    // The digits in the name become a number, which is compared as text: "Level037" gives 37, then
    // "37", and so meets "first" and not the row "037". Names without a number, and numbers
    // without a row, are not found.
    const Case cases[] = {
        {"Level37", "first"},  // a JSON number and a text compare alike; the first row wins
        {"Level 37(Clone)", "first"},
        {"Level37(Clone)(Clone)", "first"},
        {"Level037", "first"},  // read as the number 37
        {"Level12", ""},        // null texts are empty
        {"Bonus", nullptr},
        {"Level", nullptr},
        {"Level38", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // A new row for each case, so a title left by the previous lookup cannot pass for this
        // one's.
        LocalizeManager::LevelData row;
        bool found = texts->GetDataLevel(c.name, row);
        EXPECT_EQ(found, c.title != nullptr) << c.name;
        // EXPECT_EQ lets the test run on after a mismatch, so c.title is checked again before a
        // null pointer could be compared with a string.
        if (found && c.title) {
            EXPECT_EQ(row.title, c.title) << c.name;
        }
    }
    LocalizeManager::LevelData row;
    ASSERT_TRUE(texts->GetDataLevel("Level37", row));
    EXPECT_EQ(row.level, "37");
    EXPECT_EQ(row.hint, "h");
    EXPECT_EQ(row.textWin, "w");
}

// The name loses its zeros on the way through a number, but the row's text keeps them. Both names
// give "37", which is not equal to "037".
TEST_F(LocalizeManagerTest, ARowWrittenWithALeadingZeroIsNeverFound) {
    ASSERT_TRUE(texts->LoadData(R"([{"Level":"037","English version":"padded"}])"));
    LocalizeManager::LevelData row;
    EXPECT_FALSE(texts->GetDataLevel("Level37", row));
    EXPECT_FALSE(texts->GetDataLevel("Level037", row));
}

TEST_F(LocalizeManagerTest, AnUnreadableTableIsReportedAndKeepsTheOldRows) {
    ASSERT_TRUE(texts->LoadData(kTable));
    // 100,001 arrays inside each other. The limit is 1000, so the error falls on the 1001st
    // bracket, which is column 1001.
    const std::string deep = "[" + std::string(100000, '[') + std::string(100000, ']') + "]";
    // Columns count from 1. In the second text the third line has two blanks, a brace at 3,
    // "Level" in quotes from 4 to 10, a blank at 11, and the unexpected 2 at column 12.
    const std::pair<std::string, const char*> cases[] = {
        {"{", "assets/texts/levels.json: not valid JSON at line 1, column 2: "},
        {"[\n  {\"Level\": 1},\n  {\"Level\" 2}\n]",
         "assets/texts/levels.json: not valid JSON at line 3, column 12: "},
        {R"({"Level":1})", "assets/texts/levels.json: must be a JSON array"},
        {deep,
         "assets/texts/levels.json: not valid JSON at line 1, column 1001: arrays and objects "
         "nested more than 1000 deep"},
    };
    for (const auto& [text, expected] : cases) {
        logs.clear();
        EXPECT_FALSE(texts->LoadData(text)) << text.substr(0, 40);
        ASSERT_EQ(logs.errors().size(), 1u) << text.substr(0, 40);
        // rfind from position 0 tests for a prefix, so the parser's own wording after the colon
        // may vary.
        EXPECT_EQ(logs.errors()[0].rfind(expected, 0), 0u) << logs.errors()[0];
        // The table is loaded once before the loop, so its five rows must outlast all four
        // refusals.
        EXPECT_EQ(texts->levelData.size(), 5u);
    }
}

// A bad cell is refused alone and reads as a missing one; a row that is no
// object stays as an empty row, which no level finds. The rest all loads.
TEST_F(LocalizeManagerTest, ABadCellIsRefusedAloneAndTheRestOfTheTableLoads) {
    const char* table = R"json([
      {"Level": 1, "English version": "one", "Hint (English version)": true, "Text Win (English)": "won"},
      5,
      {"Level": [3], "English version": "three"},
      {"Level": 4, "English version": "four", "Text Win (English)": {"a": 1}}
    ])json";
    ASSERT_TRUE(texts->LoadData(table));
    // ElementsAre fixes the order and the number of messages: one per refused cell or row, with
    // rows counted from 1.
    EXPECT_THAT(logs.errors(),
                testing::ElementsAre(
                    "assets/texts/levels.json: row 1: \"Hint (English version)\" must be a text "
                    "or a number; the cell is left empty",
                    "assets/texts/levels.json: row 2: must be an object; the row is left empty",
                    "assets/texts/levels.json: row 3: \"Level\" must be a text or a number; the "
                    "cell is left empty",
                    "assets/texts/levels.json: row 4: \"Text Win (English)\" must be a text or "
                    "a number; the cell is left empty"));
    // The refused row 2 keeps its place, so the table still has four rows.
    EXPECT_EQ(texts->levelData.size(), 4u);
    LocalizeManager::LevelData row;
    ASSERT_TRUE(texts->GetDataLevel("Level1", row));
    EXPECT_EQ(row.title, "one");
    EXPECT_EQ(row.hint, "");
    EXPECT_EQ(row.textWin, "won");
    ASSERT_TRUE(texts->GetDataLevel("Level4", row));
    EXPECT_EQ(row.title, "four");
    EXPECT_EQ(row.textWin, "");
    // The refused "Level" cell is empty, so the lookup has no "3" to match although the row was
    // kept.
    EXPECT_FALSE(texts->GetDataLevel("Level3", row));
}

TEST_F(LocalizeManagerTest, InitLogsTheDeviceLanguageAndLoadsTheTextAsset) {
    engine::Application::Info facts;
    facts.systemLanguage = "French";
    game.setService<engine::Application>(std::make_shared<engine::Application>(facts));
    texts->systemLanguage = "de";  // the authored code is not what is logged
    // Init has to load this text itself, as the test does not call LoadData.
    texts->textAsset = R"([{"Level":2,"English version":"Tap"}])";
    texts->Init();
    EXPECT_TRUE(logs.has("Current: French"));
    ASSERT_EQ(texts->levelData.size(), 1u);
    EXPECT_EQ(texts->levelData[0].title, "Tap");
}

TEST_F(LocalizeManagerTest, CacheDataLoadsTheTableFromTheSettingsAddress) {
    test_servers::HttpServer server;
    server.server.Get("/sheet", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"([{"Level":"4","English version":"from the sheet"}])",
                        "application/json");
    });
    server.start();
    game.setService<services::WebRequests>(
        std::make_shared<services::HttpClient>(game.mainThread()));
    // Five rows to begin with and one on the server: a kept table and a replaced one differ in
    // size.
    ASSERT_TRUE(texts->LoadData(kTable));

    texts->CacheData();  // no address: fails, the table stays
    // A few ticks give a failure that is handed to the main thread the chance to arrive.
    for (int i = 0; i < 3; ++i) game.tick();
    EXPECT_EQ(texts->levelData.size(), 5u);
    EXPECT_EQ(logs.errors().size(), 1u);

    auto settings = std::make_shared<services::ServiceSettings>();
    settings->levelTextsUrl = server.url("/sheet");
    game.setService<services::ServiceSettings>(settings);
    texts->CacheData();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The reply comes in while the engine ticks. The loop ends when five rows have become one, or
    // after 10 seconds, and then the assertion below fails before the row is indexed.
    while (texts->levelData.size() != 1 && std::chrono::steady_clock::now() < until) {
        game.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(texts->levelData.size(), 1u);
    EXPECT_EQ(texts->levelData[0].title, "from the sheet");
}

TEST(LevelTextsAsset, HasOneCompleteRowPerLevelInOrder) {
    std::ifstream in(std::string(BT_SOURCE_DIR) + "/assets/texts/levels.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::vector<std::string> refused;
    auto rows = LocalizeManager::ReadTable(text.str(), "assets/texts/levels.json", error, refused);
    ASSERT_TRUE(rows) << error;
    EXPECT_THAT(refused, testing::IsEmpty());
    ASSERT_EQ(rows->size(), 109u);
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const auto& row = (*rows)[i];
        // Index 0 must hold level "1" and index 108 level "109", so a missing, doubled or
        // misplaced row shows up here.
        EXPECT_EQ(row.level, std::to_string(i + 1));
        EXPECT_FALSE(row.title.empty()) << row.level;
        EXPECT_FALSE(row.hint.empty()) << row.level;
        EXPECT_FALSE(row.textWin.empty()) << row.level;
    }
    EXPECT_EQ((*rows)[1].title, "Tap the biggest star");
    EXPECT_EQ((*rows)[2].title.rfind("TODO", 0), std::string::npos);
}

}  // namespace
