#include "platform/engine/prefs/prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/core/log.h"

namespace fs = std::filesystem;
using engine::Preferences;
using engine::PrefsSource;
using engine::PrefValue;
using testing::HasSubstr;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::uint32_t bitsOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float floatOfBits(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// A fresh folder per test and the errors logged while it runs.
class PrefsFileTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::path(testing::TempDir()) / ("prefs_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir);
        engine::setConsoleLogging(false);
        sink = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        engine::removeLogSink(sink);
        engine::setConsoleLogging(true);
        fs::remove_all(dir);
    }
    fs::path mainFile() const { return dir / "prefs.json"; }
    fs::path backupFile() const { return dir / "prefs.json.bak"; }

    // Main file holding x = 2, backup holding x = 1.
    void writeTwoGenerations() {
        auto store = Preferences::open(dir);
        store->setInt("x", 1);
        ASSERT_TRUE(store->save());
        store->setInt("x", 2);
        ASSERT_TRUE(store->save());
    }

    fs::path dir;
    engine::LogSinkId sink = 0;
    std::vector<std::string> errors;
};

TEST_F(PrefsFileTest, AllThreeTypesRoundTripExactly) {
    const std::vector<float> floats = {
        0.1f,
        -0.0f,
        1.0f / 3.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(),
        std::nextafter(1.0f, 2.0f),
        16777217.0f,
        1e-38f,
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        floatOfBits(0x7fc00000u),  // quiet NaN
        floatOfBits(0xffa00001u),  // negative NaN with a payload
    };
    const std::vector<std::string> strings = {
        "",
        "plain",
        "say \"hi\"",
        "back\\slash / slash",
        "line\nbreak\ttab\r",
        std::string("nul\0inside", 10),
        "\x01\x1f control",
        "héllo — 日本語 🎉",
        "{\"levelBonusSaveInfos\":[]}",
        "\xff\xfe not utf-8 \xc3",
    };
    const std::vector<int> ints = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    {
        auto store = Preferences::open(dir);
        for (std::size_t i = 0; i < ints.size(); ++i) store->setInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i) store->setFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < strings.size(); ++i) store->setString("s" + std::to_string(i), strings[i]);
        store->setString("key with \"quotes\" and ünïcödé", "v");
        // Same number, different types: each keeps its own.
        store->setInt("one_int", 1);
        store->setFloat("one_float", 1.0f);
        store->setString("one_string", "1");
        ASSERT_TRUE(store->save());
    }
    auto store = Preferences::open(dir);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Main);
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->getInt("i" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const std::string key = "f" + std::to_string(i);
        ASSERT_TRUE(std::holds_alternative<float>(store->values().at(key))) << key;
        EXPECT_EQ(bitsOf(store->getFloat(key)), bitsOf(floats[i])) << key;
    }
    for (std::size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(store->getString("s" + std::to_string(i), "?"), strings[i]) << i;
    EXPECT_EQ(store->getString("key with \"quotes\" and ünïcödé"), "v");
    EXPECT_TRUE(std::holds_alternative<int>(store->values().at("one_int")));
    EXPECT_TRUE(std::holds_alternative<float>(store->values().at("one_float")));
    EXPECT_TRUE(std::holds_alternative<std::string>(store->values().at("one_string")));
    EXPECT_EQ(store->getFloat("one_int", -5.0f), -5.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsFileTest, MissingFolderIsCreatedAndIsAFreshStart) {
    const fs::path nested = dir / "a" / "b";
    auto store = Preferences::open(nested);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Fresh);
    EXPECT_TRUE(store->values().empty());
    EXPECT_TRUE(errors.empty());
    store->setInt("a", 1);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(Preferences::open(nested)->getInt("a"), 1);
}

TEST_F(PrefsFileTest, SaveKeepsThePreviousGoodFileAsBackup) {
    writeTwoGenerations();
    EXPECT_EQ(Preferences::open(dir)->getInt("x"), 2);
    fs::rename(backupFile(), mainFile());
    EXPECT_EQ(Preferences::open(dir)->getInt("x"), 1);
}

TEST_F(PrefsFileTest, FlushWithoutChangesWritesNothing) {
    writeTwoGenerations();
    auto store = Preferences::open(dir);
    std::vector<std::string> actions;
    store->changed.subscribe([&](const engine::PrefsChange& c) { actions.push_back(c.action); });
    store->setInt("x", 2);  // same value: the backup must stay one generation back
    ASSERT_TRUE(store->save());
    EXPECT_THAT(actions, testing::ElementsAre("set", "flush"));
    fs::rename(backupFile(), mainFile());
    EXPECT_EQ(Preferences::open(dir)->getInt("x"), 1);
}

TEST_F(PrefsFileTest, MissingMainFileFallsBackToBackupQuietly) {
    writeTwoGenerations();
    fs::remove(mainFile());
    auto store = Preferences::open(dir);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Backup);
    EXPECT_EQ(store->getInt("x"), 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(store->dirty());  // so that the next flush writes a main file again
}

TEST_F(PrefsFileTest, LeftoverTemporaryFilesAreIgnored) {
    writeTwoGenerations();
    writeText(dir / "prefs.json.tmp", "{\"form");
    writeText(dir / "prefs.json.bak.tmp", "");
    auto store = Preferences::open(dir);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Main);
    EXPECT_EQ(store->getInt("x"), 2);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bak.tmp"));
}

TEST_F(PrefsFileTest, FailedSaveIsReportedAndStaysPending) {
    auto store = Preferences::open(dir);
    store->setInt("a", 1);
    fs::remove_all(dir);
    writeText(dir, "a file where the folder was");
    EXPECT_FALSE(store->save());
    EXPECT_TRUE(store->dirty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("prefs.json"));
    fs::remove(dir);
    fs::create_directories(dir);
    EXPECT_TRUE(store->save());
    EXPECT_EQ(Preferences::open(dir)->getInt("a"), 1);
}

struct CorruptCase {
    const char* name;
    std::string bytes;
    const char* why;  // part of the logged reason
};

std::string garbage() {
    std::string s;
    std::uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1664525u + 1013904223u;
        s.push_back(static_cast<char>(x >> 24));
    }
    return s;
}

const CorruptCase kCorrupt[] = {
    {"Empty", "", "empty"},
    {"Truncated", "{\"format\":1,\"values\":{\"x\":{\"int\":", "JSON"},
    {"TruncatedString", "{\"format\":1,\"values\":{\"x\":{\"string\":\"abc", "JSON"},
    {"BinaryGarbage", garbage(), "JSON"},
    {"InvalidUtf8", "{\"format\":1,\"values\":{\"x\":{\"string\":\"\xff\"}}}", "JSON"},
    {"DeepNesting", std::string(100000, '['), "JSON"},
    {"DeepNestingClosed",
     "{\"format\":1,\"values\":{\"x\":{\"string\":" + std::string(100000, '[') + std::string(100000, ']') + "}}}",
     "not valid JSON at line 1, column 1034: arrays and objects nested more than 1000 deep"},
    {"TopLevelArray", "[1,2,3]", "top level"},
    {"Null", "null", "top level"},
    {"NoFormat", "{\"values\":{}}", "format"},
    {"FutureFormat", "{\"format\":2,\"values\":{}}", "format"},
    {"ValuesNotObject", "{\"format\":1,\"values\":[]}", "values"},
    {"IntIsString", "{\"format\":1,\"values\":{\"x\":{\"int\":\"2\"}}}", "\"x\""},
    {"IntIsFraction", "{\"format\":1,\"values\":{\"x\":{\"int\":1.5}}}", "\"x\""},
    {"IntTooBig", "{\"format\":1,\"values\":{\"x\":{\"int\":2147483648}}}", "\"x\""},
    {"IntTooSmall", "{\"format\":1,\"values\":{\"x\":{\"int\":-2147483649}}}", "\"x\""},
    {"FloatIsBool", "{\"format\":1,\"values\":{\"x\":{\"float\":true}}}", "\"x\""},
    {"FloatOutOfRange", "{\"format\":1,\"values\":{\"x\":{\"float\":1e300}}}", "\"x\""},
    {"FloatBadNan", "{\"format\":1,\"values\":{\"x\":{\"float\":\"nan:3f800000\"}}}", "\"x\""},
    {"StringIsNumber", "{\"format\":1,\"values\":{\"x\":{\"string\":5}}}", "\"x\""},
    {"BadHex", "{\"format\":1,\"values\":{\"x\":{\"string_hex\":\"abc\"}}}", "\"x\""},
    {"UnknownType", "{\"format\":1,\"values\":{\"x\":{\"double\":1}}}", "\"x\""},
    {"TwoTypes", "{\"format\":1,\"values\":{\"x\":{\"int\":1,\"float\":1}}}", "\"x\""},
    {"BareValue", "{\"format\":1,\"values\":{\"x\":3}}", "\"x\""},
};

class PrefsCorruptTest : public PrefsFileTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptTest, CorruptMainFileIsMovedAsideAndBackupUsed) {
    writeTwoGenerations();
    const std::string bad = GetParam().bytes;
    writeText(mainFile(), bad);

    auto store = Preferences::open(dir);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Backup);
    EXPECT_EQ(store->getInt("x"), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(mainFile().string()));
    EXPECT_THAT(errors[0], HasSubstr(GetParam().why));
    EXPECT_EQ(readText(dir / "prefs.json.corrupt"), bad);
    EXPECT_FALSE(fs::exists(mainFile()));

    // The next flush writes a good main file again; no more errors on the way.
    ASSERT_TRUE(store->save());
    auto reopened = Preferences::open(dir);
    EXPECT_EQ(reopened->loadedFrom(), PrefsSource::Main);
    EXPECT_EQ(reopened->getInt("x"), 1);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_P(PrefsCorruptTest, BothCorruptStartsFromDefaults) {
    writeTwoGenerations();
    writeText(mainFile(), GetParam().bytes);
    writeText(backupFile(), GetParam().bytes);

    auto store = Preferences::open(dir);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Defaults);
    EXPECT_TRUE(store->values().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(mainFile().string()));
    EXPECT_THAT(errors[0], HasSubstr(backupFile().string()));
    EXPECT_THAT(errors[0], HasSubstr("defaults"));

    store->setInt("y", 3);
    ASSERT_TRUE(store->save());
    EXPECT_EQ(Preferences::open(dir)->getInt("y"), 3);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PrefsCorruptTest, testing::ValuesIn(kCorrupt),
                         [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(PrefsFileTest, CorruptMainWithoutBackupStartsFromDefaults) {
    fs::create_directories(dir);
    writeText(mainFile(), "{oops");
    auto store = Preferences::open(dir);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Defaults);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("no previous copy"));
}

TEST_F(PrefsFileTest, FolderThatCannotBeMadeIsReportedNotFatal) {
    fs::create_directories(dir);
    writeText(dir / "file", "x");
    auto store = Preferences::open(dir / "file");
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Defaults);
    ASSERT_EQ(errors.size(), 1u);
    store->setInt("a", 1);
    EXPECT_FALSE(store->save());
}

TEST(PrefsMemoryTest, ChangesAreRaisedAsSetDeleteFlush) {
    Preferences store;
    std::vector<engine::PrefsChange> seen;
    store.changed.subscribe([&](const engine::PrefsChange& c) { seen.push_back(c); });
    store.setInt("a", 1);
    store.setString("b", "x");
    store.deleteKey("a");
    store.deleteKey("missing");
    EXPECT_TRUE(store.save());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].action, "set");
    EXPECT_EQ(seen[0].value, PrefValue{1});
    EXPECT_EQ(seen[2].action, "delete");
    EXPECT_EQ(seen[2].key, "a");
    EXPECT_EQ(seen[2].value, PrefValue{1});
    EXPECT_EQ(seen[3].action, "flush");
    EXPECT_EQ(store.loadedFrom(), PrefsSource::Memory);
    EXPECT_FALSE(store.dirty());
}

}  // namespace
