/*
 * Saves preferences to real files, damages or blocks those files, opens the store again and checks
 * which file it was loaded from, what it holds and what was logged. The file tests share a fixture
 * that gives each test its own folder and collects log messages. Many begin with two saves that
 * leave x = 2 in the main file and x = 1 in the backup, so the value of x tells which copy was
 * read. Two parameterised suites run the same steps over tables of obstacles and of corrupt
 * contents. The last test uses a store without a folder and looks at the change events alone.
 */
#include "platform/engine/prefs/prefs.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <sstream>
#include <thread>

#include "platform/engine/core/log.h"

namespace fs = std::filesystem;
using engine::Preferences;
using engine::PrefsAccess;
using engine::PrefsSource;
using engine::PrefValue;
using testing::HasSubstr;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// a caller that must tell missing from empty has to check for existence itself.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. It creates no folders and reports no failure, so the parent folder
// must exist.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::uint32_t bitsOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Copying the bytes is the well-defined way to build an exact bit pattern, such as a NaN with a
// chosen payload.
float floatOfBits(std::uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// What a folder holds, for "nothing changed" checks: each path with its bytes,
// or its type when it is no regular file.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // A missing folder gives an empty map, the same as an empty folder.
    if (!fs::exists(folder, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        // FIFOs are sorted out before anything is read, since opening one for reading would wait
        // for a writer.
        if (e.is_fifo()) out[name] = "<fifo>";
        else if (e.is_directory()) out[name] = "<folder>";
        else out[name] = readText(e.path());
    }
    return out;
}

// Runs `work`, which may meet a FIFO in the folder. Should it block there, the
// FIFOs are opened from this side (a reader that drains, a writer that leaves
// at once) so that it comes back, and the test fails.
template <class F>
auto withinSeconds(const fs::path& folder, double seconds, F work) {
    // The work needs its own thread so that this one can watch the time. A future from
    // `std::async` waits for its thread when destroyed, so blocked work cannot just be abandoned:
    // it has to be brought to an end below.
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked for more than " << seconds << " s on a FIFO in " << folder;
        std::vector<int> readers;
        // Goes round until the work is done, because after being freed from one FIFO it may block
        // on another, or on the same one again.
        while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(folder, ec)) {
                if (!e.is_fifo(ec)) continue;
                // A non-blocking open for reading succeeds at once and releases a writer that
                // waits for a reader. The descriptor stays open until the work is done, so that
                // the writer does not lose its reader halfway.
                if (int fd = ::open(e.path().c_str(), O_RDONLY | O_NONBLOCK); fd >= 0) readers.push_back(fd);
                // Opening for writing releases a reader that waits for a writer, and closing at
                // once gives it an end of file. Without any reader this open would fail, which is
                // why the read end is opened first.
                if (int fd = ::open(e.path().c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
            }
            char sink[4096];
            // Empties the pipes so that a large write cannot fill one and block again. With
            // nothing to read, the non-blocking read returns 0 or -1 and the loop ends.
            for (int fd : readers) while (::read(fd, sink, sizeof sink) > 0) {}
        }
        for (int fd : readers) ::close(fd);
    }
    // Hands on the result of the work, or throws again what it threw.
    return done.get();
}

// A fresh folder per test and the errors logged while it runs.
class PrefsFileTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have a slash in their names, which would turn the folder name into
        // nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id and the test name keep tests apart that run at the same time. The folder
        // is cleared but not made: opening a store creates it, and tests that write files first
        // must create it themselves.
        dir = fs::path(testing::TempDir()) / ("prefs_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir);
        // Many tests cause errors on purpose, so the console is kept quiet and the sink collects
        // the messages instead.
        engine::setConsoleLogging(false);
        sink = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
            if (level == engine::LogLevel::Error) errors.push_back(text);
            if (level == engine::LogLevel::Log) lines.push_back(text);
        });
    }
    void TearDown() override {
        // The sink captured `this`, so it has to go before the fixture object does.
        engine::removeLogSink(sink);
        engine::setConsoleLogging(true);
        fs::remove_all(dir);
    }
    fs::path mainFile() const { return dir / "prefs.json"; }
    fs::path backupFile() const { return dir / "prefs.json.bak"; }

    // Main file holding x = 2, backup holding x = 1.
    void writeTwoGenerations() {
        // An ASSERT in a helper leaves just the helper, so a failed save here marks the test as
        // failed but does not stop it.
        auto store = Preferences::open(dir);
        store->setInt("x", 1);
        ASSERT_TRUE(store->save());
        store->setInt("x", 2);
        ASSERT_TRUE(store->save());
    }

    fs::path dir;
    engine::LogSinkId sink = 0;
    std::vector<std::string> errors;
    std::vector<std::string> lines;  // plain log lines
};

TEST_F(PrefsFileTest, AllThreeTypesRoundTripExactly) {
    // The list aims at values that a detour through decimal text easily changes: the sign of zero,
    // the smallest and largest magnitudes, infinities and NaN payloads. 16777217 is 2^24 + 1,
    // which a float cannot hold, so the literal is already rounded to 16777216 before it is
    // stored.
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
    // The string with a zero byte is built with its length, 3 + 1 + 6 = 10, since a plain literal
    // would end at the zero. The last entry is no valid UTF-8 and must still come back byte for
    // byte.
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
        // The block closes this store before the file is opened again, so what is checked below
        // comes from the disk.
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
    // The default of 7 is not among the stored numbers, so a lost key cannot pass as a good one.
    // The "?" for the strings below does the same, which matters as the empty string is one of the
    // values.
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->getInt("i" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const std::string key = "f" + std::to_string(i);
        // The type is checked apart from the number, because a key of another type would give the
        // getter's default.
        ASSERT_TRUE(std::holds_alternative<float>(store->values().at(key))) << key;
        EXPECT_EQ(bitsOf(store->getFloat(key)), bitsOf(floats[i])) << key;
    }
    for (std::size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(store->getString("s" + std::to_string(i), "?"), strings[i]) << i;
    EXPECT_EQ(store->getString("key with \"quotes\" and ünïcödé"), "v");
    EXPECT_TRUE(std::holds_alternative<int>(store->values().at("one_int")));
    EXPECT_TRUE(std::holds_alternative<float>(store->values().at("one_float")));
    EXPECT_TRUE(std::holds_alternative<std::string>(store->values().at("one_string")));
    // Asking for another type than the stored one gives the default and converts nothing: the
    // stored 1 does not become 1.0.
    EXPECT_EQ(store->getFloat("one_int", -5.0f), -5.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsFileTest, MissingFolderIsCreatedAndIsAFreshStart) {
    const fs::path nested = dir / "a" / "b";
    auto store = Preferences::open(nested);
    EXPECT_TRUE(fs::is_directory(nested));
    // Fresh means that there was nothing to load, which is normal at a first start and logs no
    // error. Files that exist but cannot be used give Defaults instead.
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
    // The rename replaces the main file with the backup, so an ordinary open reads the older
    // generation.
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
    // Both events are raised although nothing changed, so listeners can't take a flush event as
    // proof of a write.
    EXPECT_THAT(actions, testing::ElementsAre("set", "flush"));
    // Had the save written a file, x = 2 would have moved into the backup and the check below
    // would read 2.
    fs::rename(backupFile(), mainFile());
    EXPECT_EQ(Preferences::open(dir)->getInt("x"), 1);
}

TEST_F(PrefsFileTest, MissingMainFileFallsBackToBackupQuietly) {
    writeTwoGenerations();
    fs::remove(mainFile());
    auto store = Preferences::open(dir);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Backup);
    EXPECT_EQ(store->getInt("x"), 1);
    // A missing main file is not treated as a corrupt one: the backup steps in without an error.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(store->dirty());  // so that the next flush writes a main file again
}

TEST_F(PrefsFileTest, LeftoverTemporaryFilesAreIgnored) {
    writeTwoGenerations();
    // These are the traces of a save cut short: one half-written file and one empty file. Opening
    // for writing must neither load them nor leave them behind.
    writeText(dir / "prefs.json.tmp", "{\"form");
    writeText(dir / "prefs.json.bak.tmp", "");
    auto store = Preferences::open(dir);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Main);
    EXPECT_EQ(store->getInt("x"), 2);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bak.tmp"));
}

TEST_F(PrefsFileTest, FailedSaveIsReportedOnceAndStaysPending) {
    auto store = Preferences::open(dir);
    store->setInt("a", 1);
    // With a plain file in the folder's place no path below it can be opened, so saving fails
    // until the folder is back.
    fs::remove_all(dir);
    writeText(dir, "a file where the folder was");
    // The periodic flush retries every few seconds: one error says it all.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(store->save());
        // The store stays dirty after a failure, which is what makes a later save try again with
        // the same values.
        EXPECT_TRUE(store->dirty());
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("prefs.json"));
    fs::remove(dir);
    fs::create_directories(dir);
    // Nothing was set since the failures, so this save writes the value that was still pending.
    EXPECT_TRUE(store->save());
    EXPECT_EQ(Preferences::open(dir)->getInt("a"), 1);
    // Saving works again: said once, and a new failure is news again.
    store->setInt("a", 2);
    EXPECT_TRUE(store->save());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("saving works again") != std::string::npos; }),
              1);
    fs::remove_all(dir);
    writeText(dir, "a file where the folder was");
    store->setInt("a", 3);
    EXPECT_FALSE(store->save());
    // The first outage gave one error and this second one adds another. Without the good saves in
    // between it would have stayed silent.
    EXPECT_EQ(errors.size(), 2u);
}

// Something that is not a file of ours stands where a save puts one.
struct ObstacleCase {
    const char* name;
    const char* file;  // in the data folder
    bool folder;       // a folder holding a file, else a FIFO
    bool beforeOpen;   // there from the start, else it appears during play
};

// The three places are the backup and the two temporary names a save uses. The first field becomes
// part of the test's name, so it has to be unique and made of letters, digits or underscores.
const ObstacleCase kObstacles[] = {
    {"BackupIsAFolder", "prefs.json.bak", true, true},
    {"BackupBecomesAFolder", "prefs.json.bak", true, false},
    {"TempIsAFolder", "prefs.json.tmp", true, true},
    {"TempBecomesAFolder", "prefs.json.tmp", true, false},
    {"BackupTempBecomesAFolder", "prefs.json.bak.tmp", true, false},
    {"TempBecomesAFifo", "prefs.json.tmp", false, false},
    {"BackupTempBecomesAFifo", "prefs.json.bak.tmp", false, false},
};

class PrefsObstacleTest : public PrefsFileTest, public testing::WithParamInterface<ObstacleCase> {
protected:
    void plant() {
        const fs::path at = dir / GetParam().file;
        // Clears the regular file that may stand there, such as the backup of the two generations.
        // It does nothing if the name is free.
        fs::remove(at);
        if (GetParam().folder) {
            fs::create_directories(at);
            // The file inside keeps the folder from being removed by a simple remove, and its text
            // is the mark by which the test finds the folder again.
            writeText(at / "keep.txt", "someone's file");
        } else {
            ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
        }
    }
};

TEST_P(PrefsObstacleTest, SavesStillReachTheMainFile) {
    writeTwoGenerations();
    if (GetParam().beforeOpen) plant();
    auto store = Preferences::open(dir);
    if (!GetParam().beforeOpen) plant();
    for (int x = 3; x <= 5; ++x) {
        store->setInt("x", x);
        // The time limit is for the FIFO cases, where a plain open for writing would wait for a
        // reader without end.
        EXPECT_TRUE(withinSeconds(dir, 5, [&] { return store->save(); })) << "x = " << x;
    }
    auto reopened = Preferences::open(dir);
    EXPECT_EQ(reopened->loadedFrom(), PrefsSource::Main);
    EXPECT_EQ(reopened->getInt("x"), 5);
    if (GetParam().folder) {
        // One line, not one per save; and whatever was in the way is kept.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(GetParam().file));
        bool kept = false;
        // The search goes through the whole folder because the obstacle may have been moved to
        // another name. What counts is that its content still exists.
        for (const auto& [name, bytes] : snapshot(dir)) kept |= bytes == "someone's file";
        EXPECT_TRUE(kept);
    } else {
        // A FIFO under a temporary name holds nothing: it is simply replaced.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsObstacleTest, testing::ValuesIn(kObstacles),
                         [](const testing::TestParamInfo<ObstacleCase>& info) { return info.param.name; });

TEST_F(PrefsFileTest, BackupThatCannotBeWrittenDoesNotStopTheSave) {
    writeTwoGenerations();
    // A folder at the backup's name, and every name it could be moved to taken.
    fs::remove(backupFile());
    // The inner folder keeps the one at the backup's name from being empty, so it can't simply be
    // removed or replaced.
    fs::create_directories(backupFile() / "inside");
    fs::create_directories(dir / "prefs.json.bak.aside");
    for (int n = 1; n < 100; ++n) fs::create_directories(dir / ("prefs.json.bak.aside" + std::to_string(n)));
    auto store = Preferences::open(dir);
    for (int x = 3; x <= 5; ++x) {
        store->setInt("x", x);
        // Losing the backup is the smaller harm: the save still writes the main file and reports
        // success.
        EXPECT_TRUE(store->save());
    }
    EXPECT_EQ(Preferences::open(dir)->getInt("x"), 5);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("could not keep the previous copy " + backupFile().string()));
    // With no free name left, the folder stays where it was, with its content.
    EXPECT_TRUE(fs::is_directory(backupFile() / "inside"));
}

TEST_F(PrefsFileTest, ReadOnlyOpenChangesNothingOnDisk) {
    // No folder: nothing is created.
    auto fresh = Preferences::open(dir / "none", PrefsAccess::ReadOnly);
    EXPECT_EQ(fresh->loadedFrom(), PrefsSource::Fresh);
    EXPECT_FALSE(fs::exists(dir / "none"));

    // A bad main file stays where it is, and so do the leftovers of a save.
    writeTwoGenerations();
    writeText(mainFile(), "{oops");
    writeText(dir / "prefs.json.tmp", "{\"form");
    writeText(dir / "prefs.json.bak.tmp", "");
    // Taken after the damage is done and before the open, so any file that the read-only store
    // moves, deletes or writes makes the comparison at the end fail.
    const auto before = snapshot(dir);
    auto store = Preferences::open(dir, PrefsAccess::ReadOnly);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Backup);
    EXPECT_EQ(store->getInt("x"), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(mainFile().string()));
    // The logged text is also kept in the store, so a caller can show the reason without listening
    // to the log.
    EXPECT_EQ(store->openError(), errors[0]);
    store->setInt("x", 9);
    // A read-only store accepts changes in memory but reports failure when asked to save them.
    EXPECT_FALSE(store->save());
    EXPECT_EQ(snapshot(dir), before);
}

// One way to spoil a file. Rows that give three fields are plain bytes, as `form` defaults to
// that, and `bytes` has no use for the other two forms.
struct CorruptCase {
    const char* name;
    std::string bytes;
    const char* why;  // part of the logged reason
    // Not a file at all: a FIFO (which a careless open waits on for ever) or a folder.
    enum Form { Bytes, Fifo, Folder } form = Bytes;
};

// Puts the bad thing of `c` at `path`.
void plant(const fs::path& path, const CorruptCase& c) {
    // mkfifo fails if the name is taken, so the good file has to go first.
    fs::remove(path);
    switch (c.form) {
        case CorruptCase::Bytes:
            writeText(path, c.bytes);
            break;
        case CorruptCase::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case CorruptCase::Folder:
            fs::create_directories(path / "inside");
            break;
    }
}

std::string garbage() {
    std::string s;
    // The fixed start value gives the same bytes on every run, so a failure can be repeated.
    // Unsigned arithmetic wraps at 2^32 by definition, and the top 8 bits of each step become a
    // byte. The first step gives 87628868, whose top byte is 5, a control character that cannot
    // begin JSON text.
    std::uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1664525u + 1013904223u;
        s.push_back(static_cast<char>(x >> 24));
    }
    return s;
}

// In "DeepNestingClosed", 36 characters come before the first bracket and three objects are open
// by then. 997 brackets reach depth 1000, so the 998th is one too many, at column 36 + 998 = 1034.
// The two int limits are missed by exactly one. In "FloatBadNan" the bits 3f800000 are those of
// 1.0 and not of a NaN, and "BadHex" has an odd number of digits. Rows about a single value expect
// its key "x" in the message.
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
    {"Fifo", "", "not a regular file", CorruptCase::Fifo},
    {"Folder", "", "not a regular file", CorruptCase::Folder},
};

class PrefsCorruptTest : public PrefsFileTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptTest, CorruptMainFileIsMovedAsideAndBackupUsed) {
    writeTwoGenerations();
    plant(mainFile(), GetParam());

    // Opening is timed because the FIFO case could otherwise hang the whole test run.
    auto store = withinSeconds(dir, 5, [&] { return Preferences::open(dir); });
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Backup);
    EXPECT_EQ(store->getInt("x"), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(mainFile().string()));
    EXPECT_THAT(errors[0], HasSubstr(GetParam().why));
    // The bad file is kept under this name, unchanged, so that its content can still be looked at
    // or rescued.
    const fs::path aside = dir / "prefs.json.corrupt";
    switch (GetParam().form) {
        case CorruptCase::Bytes:
            EXPECT_EQ(readText(aside), GetParam().bytes);
            break;
        case CorruptCase::Fifo:
            EXPECT_TRUE(fs::is_fifo(aside));
            break;
        case CorruptCase::Folder:
            EXPECT_TRUE(fs::is_directory(aside / "inside"));
            break;
    }
    // Between the open and the next save there is no main file, and the backup is the one good
    // copy on disk.
    EXPECT_FALSE(fs::exists(mainFile()));

    // The next flush writes a good main file again; no more errors on the way.
    ASSERT_TRUE(store->save());
    auto reopened = Preferences::open(dir);
    EXPECT_EQ(reopened->loadedFrom(), PrefsSource::Main);
    EXPECT_EQ(reopened->getInt("x"), 1);
    // The count is still the one from the first open, so neither the save nor the second open had
    // anything to report.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_P(PrefsCorruptTest, BothCorruptStartsFromDefaults) {
    writeTwoGenerations();
    plant(mainFile(), GetParam());
    plant(backupFile(), GetParam());

    auto store = withinSeconds(dir, 5, [&] { return Preferences::open(dir); });
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Defaults);
    EXPECT_TRUE(store->values().empty());
    // Two bad files still give a single error, which names both and says that the defaults are
    // used.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(mainFile().string()));
    EXPECT_THAT(errors[0], HasSubstr(backupFile().string()));
    EXPECT_THAT(errors[0], HasSubstr("defaults"));

    store->setInt("y", 3);
    // A store that fell back to defaults can be saved like any other, even where a folder or FIFO
    // took the backup's name.
    ASSERT_TRUE(store->save());
    EXPECT_EQ(Preferences::open(dir)->getInt("y"), 3);
}

// Each row runs through both tests above, and its name completes the test's name.
INSTANTIATE_TEST_SUITE_P(Inputs, PrefsCorruptTest, testing::ValuesIn(kCorrupt),
                         [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

TEST_F(PrefsFileTest, CorruptMainWithoutBackupStartsFromDefaults) {
    fs::create_directories(dir);
    writeText(mainFile(), "{oops");
    auto store = Preferences::open(dir);
    EXPECT_EQ(store->loadedFrom(), PrefsSource::Defaults);
    ASSERT_EQ(errors.size(), 1u);
    // The message tells a missing backup from a bad one. A bad main file without a backup is
    // Defaults and an error, unlike an empty folder, which is a quiet fresh start.
    EXPECT_THAT(errors[0], HasSubstr("no previous copy"));
}

TEST_F(PrefsFileTest, FolderThatCannotBeMadeIsReportedNotFatal) {
    fs::create_directories(dir);
    writeText(dir / "file", "x");
    // The path names a regular file, so no folder can be made there. The open still returns a
    // usable store, so a game can run on without its saves.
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
    // Deleting a key that isn't there raises no event. That leaves four: set a, set b, delete a
    // and flush.
    store.deleteKey("missing");
    EXPECT_TRUE(store.save());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].action, "set");
    EXPECT_EQ(seen[0].value, PrefValue{1});
    EXPECT_EQ(seen[2].action, "delete");
    EXPECT_EQ(seen[2].key, "a");
    // A delete event carries the value that was removed. `PrefValue{1}` holds an int, so the
    // comparison checks the type as well.
    EXPECT_EQ(seen[2].value, PrefValue{1});
    EXPECT_EQ(seen[3].action, "flush");
    // A store made without a folder has no file behind it, yet saving succeeds, raises its flush
    // event and clears the dirty state.
    EXPECT_EQ(store.loadedFrom(), PrefsSource::Memory);
    EXPECT_FALSE(store.dirty());
}

}  // namespace
