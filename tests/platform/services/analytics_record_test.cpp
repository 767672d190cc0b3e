/*
 * Checks a JSON-lines record against real files: appending across instances, moving the file aside
 * at a byte cap, and what happens when the path cannot be written. The fixture gives each test a
 * fresh folder, and its parsing helper throws on a line that is not valid JSON, so reading back
 * also proves the format. The failure cases supply only a path and share one parameterized test
 * body, which looks at the log instead of the file.
 */
#include "platform/services/analytics_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "progress/log_capture.h"

namespace fs = std::filesystem;
using services::AnalyticsRecord;
using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

namespace {

class AnalyticsRecordTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterized tests have slashes in their names. Left in, they would make nested
        // folders, and TearDown() would remove only the innermost one.
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::path(testing::TempDir()) / ("analytics_record_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::vector<Json> lines(const fs::path& file) {
        std::vector<Json> out;
        std::ifstream in(file);
        std::string text;
        while (std::getline(in, text)) out.push_back(Json::parse(text));  // throws on a bad line
        return out;
    }
    static OJson line(int n) { return OJson{{"time_ms", 1}, {"type", "event"}, {"event", "e"}, {"params", {{"n", n}}}}; }
    fs::path dir;
};

TEST_F(AnalyticsRecordTest, AppendsOneLinePerCallAcrossRuns) {
    { AnalyticsRecord(dir / "r.jsonl", 1 << 20).write(line(1)); }
    {
        // The first record was a temporary that ended with its own block, so this one finds an
        // existing file and must append to it, not truncate it.
        AnalyticsRecord record(dir / "r.jsonl", 1 << 20);
        record.write(line(2));
        EXPECT_TRUE(record.writing());
    }
    auto got = lines(dir / "r.jsonl");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Json::parse(R"({"time_ms":1,"type":"event","event":"e","params":{"n":1}})"));
    EXPECT_EQ(got[1]["params"]["n"], 2);
}

TEST_F(AnalyticsRecordTest, MovesTheFileAsideAtItsCapSoItNeverGrowsWithoutEnd) {
    // Numbers 10 to 44 all have two digits, so the lines are equally long and the cap holds
    // exactly ten; the extra byte is the newline.
    const std::size_t lineBytes = line(10).dump().size() + 1;
    AnalyticsRecord record(dir / "r.jsonl", 10 * lineBytes);
    for (int n = 10; n < 45; ++n) record.write(line(n));
    auto now = lines(record.file());
    auto older = lines(record.olderFile());
    // 35 lines at ten per file: 10-19, 20-29 and 30-39 each fill a file, and 40-44 are left in the
    // current one.
    ASSERT_EQ(now.size(), 5u);
    ASSERT_EQ(older.size(), 10u);
    EXPECT_EQ(older.front()["params"]["n"], 30);
    EXPECT_EQ(now.front()["params"]["n"], 40);
    EXPECT_LE(fs::file_size(record.file()), 10 * lineBytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(AnalyticsRecordTest, BrokenTextStillGivesAValidLine) {
    AnalyticsRecord record(dir / "r.jsonl", 1 << 20);
    // These bytes are never valid UTF-8, and a plain dump() in nlohmann::json throws on them. The
    // literal is split because "b" is a hex digit and would otherwise join the escape before it.
    record.write(OJson{{"type", "event"}, {"event", std::string("a\xff\xfe" "b")}});
    auto got = lines(record.file());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0]["event"].is_string());
}

struct WriteFailure {
    // Becomes the suffix of the test's name, so it must keep to characters GoogleTest accepts
    // there, such as letters and digits.
    const char* name;
    // Prepares `dir` and gives the file that cannot be written.
    std::function<fs::path(const fs::path& dir)> setUp;
};

class AnalyticsRecordFailureTest : public AnalyticsRecordTest,
                                   public testing::WithParamInterface<WriteFailure> {};

TEST_P(AnalyticsRecordFailureTest, IsLoggedOnceAndTheGameGoesOn) {
    fs::path file = GetParam().setUp(dir);
    // An empty path is the agreed sign from setUp that this machine cannot produce the failure.
    if (file.empty()) GTEST_SKIP() << "no such device here";
    // Starts before the record is built, so errors logged while opening count as well as those
    // from writing.
    test_logs::LogCapture log;
    AnalyticsRecord record(file, 1 << 20);
    EXPECT_NO_THROW({
        for (int n = 0; n < 3; ++n) record.write(line(n));
    });
    EXPECT_FALSE(record.writing());
    // Three failed writes must give one error, not three, or a lasting failure would flood the
    // log.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("analytics: cannot"), std::string::npos) << log.errors()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsRecordFailureTest,
    testing::Values(WriteFailure{"FolderBlockedByAFile",
                                 [](const fs::path& dir) {
                                     // A regular file stands where a parent folder is needed, so
                                     // "blocker/data" cannot be created. The temporary stream
                                     // closes at the end of the statement, leaving the file on
                                     // disk.
                                     std::ofstream(dir / "blocker") << "x";
                                     return dir / "blocker" / "data" / "r.jsonl";
                                 }},
                    WriteFailure{"FileIsAFolder",
                                 [](const fs::path& dir) {
                                     fs::create_directories(dir / "r.jsonl");
                                     return dir / "r.jsonl";
                                 }},
                    WriteFailure{"DiskFull",
                                 [](const fs::path&) {
                                     // On Linux this device opens normally but fails writes with
                                     // "no space left", so this case gets past opening, unlike the
                                     // two above.
                                     return fs::exists("/dev/full") ? fs::path("/dev/full") : fs::path();
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsRecordTest, WritingResumesWhenTheFileCanBeOpenedAgain) {
    fs::create_directories(dir / "r.jsonl");
    test_logs::LogCapture log;
    AnalyticsRecord record(dir / "r.jsonl", 1 << 20);
    record.write(line(1));
    // Clears the path while the same record object lives on, so recovery has to come from the next
    // write and not from a new instance.
    fs::remove_all(dir / "r.jsonl");
    record.write(line(2));
    EXPECT_TRUE(record.writing());
    auto got = lines(record.file());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["params"]["n"], 2);
    EXPECT_EQ(log.errors().size(), 1u);
}

}  // namespace
