/*
 * Checks how engine::Settings takes values from JSON, handed over parsed or read from a path. The
 * fixture declares three settings with defaults, and the tests compare values, set marks and exact
 * error texts. Input is taken whole or not at all: a bad key, a syntax error or a path that is no
 * regular file leaves the default of 6 in place.
 */
#include "platform/engine/prefs/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

namespace {

struct BadCase {
    const char* name;
    const char* json;
    const char* error;
};

// Serves both TEST_F and TEST_P; GetParam has a value only in the TEST_P cases.
class SettingsTest : public testing::TestWithParam<BadCase> {
protected:
    SettingsTest() {
        s.declare("minLoadingTime", 6, "seconds the loading screen stays up");
        s.declare("remoteConfigUrl", "", "address of the configuration");
        s.declare("adsEnabled", true, "ads on or off");
    }
    engine::Settings s;
};

TEST_F(SettingsTest, AppliesDeclaredKeys) {
    std::string error;
    ASSERT_TRUE(s.apply(nlohmann::json::parse(R"({"minLoadingTime": 0, "adsEnabled": false})"), "x.json", error));
    EXPECT_EQ(s.getNumber("minLoadingTime"), 0);
    EXPECT_FALSE(s.getBool("adsEnabled"));
    EXPECT_EQ(s.getString("remoteConfigUrl"), "");
}

TEST_F(SettingsTest, OnlyKeysAFileGivesCountAsSetUntilTheDefaultsAreBack) {
    std::string error;
    // A value equal to the default counts as set: the file said so.
    ASSERT_TRUE(s.apply(nlohmann::json::parse(R"({"adsEnabled": true})"), "x.json", error));
    EXPECT_TRUE(s.isSet("adsEnabled"));
    EXPECT_FALSE(s.isSet("minLoadingTime"));
    EXPECT_FALSE(s.isSet("undeclared"));
    // The valid key next to the unknown one must not be marked either: a refused call leaves no
    // trace.
    EXPECT_FALSE(s.apply(nlohmann::json::parse(R"({"minLoadingTime": 1, "bogus": 1})"), "x.json", error));
    EXPECT_FALSE(s.isSet("minLoadingTime"));
    s.resetToDefaults();
    EXPECT_FALSE(s.isSet("adsEnabled"));
}

TEST_P(SettingsTest, RejectsBadInputAndChangesNothing) {
    std::string error;
    EXPECT_FALSE(s.apply(nlohmann::json::parse(GetParam().json), "run.json", error));
    EXPECT_EQ(error, GetParam().error);
    // In the "unknown" case the input also holds a valid 1 for this key, so 6 shows that nothing
    // was applied in part.
    EXPECT_EQ(s.getNumber("minLoadingTime"), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Bad, SettingsTest,
    testing::Values(
        BadCase{"unknown", R"({"minLoadingTime": 1, "bogus": 1})", "run.json: bogus: unknown setting"},
        BadCase{"wrongType", R"({"minLoadingTime": "6"})",
                "run.json: minLoadingTime: expected number, got string"},
        BadCase{"notObject", R"([1, 2])", "run.json: expected a JSON object of settings"}),
    [](const auto& info) { return std::string(info.param.name); });

// What stands at the settings path: a file with a text, a folder or a FIFO.
enum class Entry { File, Folder, Fifo };

struct FileCase {
    Entry entry;
    std::string text;
    std::string error;  // after the path
};

// Reads the settings on a thread of its own: a reader that waits on a FIFO
// fails the test instead of hanging it (after 5 s the FIFO gets a writer and
// an end, which lets the reader go on).
bool loadWithin(engine::Settings& s, const std::filesystem::path& file, std::string& error) {
    auto loaded = std::async(std::launch::async, [&] { return s.loadFile(file, error); });
    if (loaded.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << file << ": the reader waited on it";
        // With O_NONBLOCK, opening a FIFO for writing fails at once if no reader has it open, so
        // this call cannot hang in turn.
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    return loaded.get();
}

TEST_F(SettingsTest, MissingAndInvalidFiles) {
    std::string error;
    EXPECT_FALSE(s.loadFile("no/such/settings.json", error));
    EXPECT_NE(error.find("no/such/settings.json"), std::string::npos);

    const auto file = std::filesystem::temp_directory_path() /
                      ("settings_test_" + std::to_string(::getpid()) + ".json");
    // Column 21 is the newline right after "fals", where the literal breaks off. Column 1019 is
    // the 19 characters before the first bracket plus 1000 brackets: the outer object is level 1,
    // so the 1000th bracket opens level 1001.
    const FileCase cases[] = {
        {Entry::File, "{\n  \"minLoadingTime\": 0,\n  \"adsEnabled\": fals\n}",
         ": not valid JSON at line 3, column 21: syntax error while parsing value - invalid "
         "literal; last read: '\"adsEnabled\": fals<U+000A>'"},
        {Entry::File, R"({"minLoadingTime": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         ": not valid JSON at line 1, column 1019: arrays and objects nested more than 1000 deep"},
        {Entry::Folder, "", ": is a folder, not a file"},
        {Entry::Fifo, "", ": is a FIFO, not a file"},
    };
    for (const FileCase& c : cases) {
        // Each case puts another kind of entry at the same path, so the last one has to go first.
        // The folder case is not empty, hence remove_all.
        std::filesystem::remove_all(file);
        if (c.entry == Entry::File) std::ofstream(file) << c.text;
        if (c.entry == Entry::Folder) std::filesystem::create_directories(file / "inside");
        if (c.entry == Entry::Fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        }
        error.clear();
        EXPECT_FALSE(loadWithin(s, file, error));
        EXPECT_EQ(error, file.string() + c.error);
        EXPECT_EQ(s.getNumber("minLoadingTime"), 6);
    }
    std::filesystem::remove_all(file);
}

}  // namespace
