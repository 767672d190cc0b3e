// The files the game keeps between runs, spoilt in every way a disk, a kill or
// a stray tool can spoil them, then read by the real game: each case is
// handled, said once in the trace, and play goes on. The level-order copy is
// not read by a run of the game (nothing downloads it yet), so its rows go
// through the game manager's reader and writer directly.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/game_run_support.h"
#include "platform/engine/core/main_thread.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/services/event_queue.h"
#include "platform/services/event_upload.h"
#include "platform/services/http_client.h"
#include "platform/services/local_server.h"
#include "platform/services/remote_config_service.h"
#include "progress/level_order_file.h"
#include "progress/level_table.h"
#include "progress/log_capture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Target { Prefs, RemoteConfig, LevelSort, Queue };
enum class Damage {
    ZeroLength,
    Truncated,
    FlippedByte,
    Garbage,
    MissingWithBackup,  // the preferences only: they keep a previous copy
    BothBad,            // the same
    Directory,
    Fifo,
    ReadOnlyFolder,
    StaleTemp,      // a leftover temporary file of a cut write
    StaleTempLink,  // a leftover temporary name that leads to another of our files
    Huge,           // 50 MB of garbage
};

const char* fileName(Target t) {
    switch (t) {
        case Target::Prefs: return "prefs.json";
        case Target::RemoteConfig: return services::RemoteConfigService::kStoreFile;
        case Target::LevelSort: return LevelOrderFile::kFileName;
        case Target::Queue: return services::EventUpload::kQueueFile;
    }
    return "";
}

const char* damageName(Damage d) {
    switch (d) {
        case Damage::ZeroLength: return "ZeroLength";
        case Damage::Truncated: return "Truncated";
        case Damage::FlippedByte: return "FlippedByte";
        case Damage::Garbage: return "Garbage";
        case Damage::MissingWithBackup: return "MissingWithBackup";
        case Damage::BothBad: return "BothBad";
        case Damage::Directory: return "Directory";
        case Damage::Fifo: return "Fifo";
        case Damage::ReadOnlyFolder: return "ReadOnlyFolder";
        case Damage::StaleTemp: return "StaleTemp";
        case Damage::StaleTempLink: return "StaleTempLink";
        case Damage::Huge: return "Huge";
    }
    return "?";
}

struct Case {
    Target target;
    Damage damage;
    // Trace lines (warnings and errors, and the one line saying a previous
    // copy was used) that name the file: in the damaged run, and in the run
    // after it, which must not say it again.
    int reports;
    int reportsAgain = 0;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string garbage(std::size_t bytes) {
    std::mt19937 random(19);
    std::string out(bytes, '\0');
    for (auto& c : out) c = static_cast<char>(random() & 0xff);
    return out;
}

// Spoils `file` in the data folder `data`.
void spoil(const fs::path& data, const fs::path& file, Damage damage) {
    const std::string good = readFile(file);
    ASSERT_FALSE(good.empty()) << file;
    switch (damage) {
        case Damage::ZeroLength: writeFile(file, ""); break;
        case Damage::Truncated: writeFile(file, good.substr(0, good.size() / 2)); break;
        case Damage::FlippedByte: {
            // The top bit of a byte in the middle: no longer valid text.
            std::string bad = good;
            bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x80);
            writeFile(file, bad);
            break;
        }
        case Damage::Garbage: writeFile(file, garbage(good.size())); break;
        case Damage::MissingWithBackup:
            ASSERT_TRUE(fs::exists(file.string() + ".bak"));
            fs::remove(file);
            break;
        case Damage::BothBad:
            writeFile(file, garbage(good.size()));
            writeFile(file.string() + ".bak", good.substr(0, good.size() / 3));
            break;
        case Damage::Directory:
            fs::remove(file);
            fs::create_directories(file / "inside");
            writeFile(file / "inside" / "kept.txt", "someone's");
            break;
        case Damage::Fifo:
            fs::remove(file);
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
            break;
        case Damage::ReadOnlyFolder:
            // Everything in it too, as on a read-only mount.
            for (const auto& entry : fs::directory_iterator(data)) ::chmod(entry.path().c_str(), 0444);
            ::chmod(data.c_str(), 0555);
            break;
        case Damage::StaleTemp: writeFile(file.string() + ".tmp", good.substr(0, good.size() / 2)); break;
        case Damage::StaleTempLink: {
            // Another of our files, which must come through whole.
            const fs::path victim = data / (file.filename() == "prefs.json" ? "remote_config.json" : "prefs.json");
            fs::create_symlink(victim.filename(), file.string() + ".tmp");
            break;
        }
        case Damage::Huge: writeFile(file, garbage(50u << 20)); break;
    }
}

// Log lines of `trace` at warning or error, or saying a previous copy was
// used, that name `name`.
int reportsOf(const testing_support::Trace& trace, const std::string& name) {
    int n = 0;
    for (const auto& e : testing_support::eventsWith(trace, {{"kind", "log"}})) {
        const std::string text = e.value("text", "");
        const std::string level = e.value("level", "");
        if (text.find(name) == std::string::npos) continue;
        if (level != "log" || text.find("previous copy") != std::string::npos) ++n;
    }
    return n;
}

// Root may write into a read-only folder; the game then runs as nobody.
bool runsAsRoot() { return ::geteuid() == 0; }

class FileCorruption : public testing_support::GameRunTest, public testing::WithParamInterface<Case> {
protected:
    static void SetUpTestSuite() {
        seed_ = fs::temp_directory_path() / ("bt-corruption-seed-" + std::to_string(::getpid()));
        fs::remove_all(seed_);
        // Two runs: the second save keeps the first as the previous copy.
        for (int i = 0; i < 2; ++i) {
            auto r = testing_support::runGame("--headless --max-seconds 10 --data-dir '" + seed_.string() + "'");
            ASSERT_EQ(r.status, 0) << r.output;
        }
        writeFile(seed_ / services::RemoteConfigService::kStoreFile,
                  nlohmann::json({{"fetchTime", 1766000000},
                                  {"values", {{"ad_capping_time", "30"}, {"inters_start_level", "2"}}}})
                          .dump(2) +
                      "\n");
        writeFile(seed_ / LevelOrderFile::kFileName, R"({"version":6,"levelIndex":[2,3,9],"changeNumber":4})");
    }
    static void TearDownTestSuite() { fs::remove_all(seed_); }
    ~FileCorruption() override {
        ::chmod(data().c_str(), 0755);
    }

    fs::path data() const { return dir / "data"; }
    fs::path file() const { return data() / fileName(GetParam().target); }

    void SetUp() override {
        fs::copy(seed_, data(), fs::copy_options::recursive);
        ASSERT_TRUE(fs::exists(data() / "prefs.json.bak"));
        ASSERT_TRUE(fs::exists(data() / services::EventUpload::kQueueFile));
        fs::create_directories(dir / "out");
        ::chmod(dir.c_str(), 0755);
        ::chmod((dir / "out").c_str(), 0777);
    }

    // One run of the game on the data folder; its trace.
    testing_support::Trace play(const std::string& name, const std::string& settings) {
        const std::string trace = (dir / "out" / (name + ".jsonl")).string();
        // A run that hangs is ended (status 124) rather than the suite.
        std::string cmd = "timeout -k 5 30 env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ";
        if (runsAsRoot()) cmd += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        cmd += "'" + std::string(BT_GAME_EXE) + "' --headless --data-dir '" + data().string() + "' --trace '" +
               trace + "' " + settings + " 2>&1";
        const auto start = Clock::now();
        auto r = testing_support::runCommand(cmd);
        lastSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_LT(lastSeconds, 25) << "the run hung";
        return readTrace("out/" + name + ".jsonl");
    }

    double lastSeconds = 0;
    static fs::path seed_;
};
fs::path FileCorruption::seed_;

TEST_P(FileCorruption, IsHandledReportedOnceAndPlayGoesOn) {
    const Case c = GetParam();
    spoil(data(), file(), c.damage);
    if (runsAsRoot()) {
        // The runs go as nobody: the folder and what is in it are theirs.
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            ::lchown(entry.path().c_str(), 65534, 65534);
        ::lchown(dir.c_str(), 0, 0);
    }

    // The remote configuration is written only after a fetch, so its rows
    // fetch from a healthy server; the others play ten seconds offline.
    test_servers::HttpServer server;
    server.server.Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ad_capping_time": 45})", "application/json");
    });
    server.start();
    std::string settings = "--max-seconds 10";
    if (c.target == Target::RemoteConfig) {
        write("out/script.json",
              R"([{"waitFor": {"kind": "log", "text": "Fetch completed successfully!", "timeout": 3000}},
                  {"wait": 1}, {"quit": true}])");
        write("out/settings.json", nlohmann::json({{"remoteConfigUrl", server.url("/config.json")}}).dump());
        settings = "--max-seconds 3000 --script '" + path("out/script.json") + "' --settings '" +
                   path("out/settings.json") + "'";
    }

    const auto first = play("first", settings);
    EXPECT_FALSE(testing_support::eventsWith(first, {{"kind", "level"}, {"action", "started"}}).empty())
        << "play goes on";
    EXPECT_EQ(reportsOf(first, fileName(c.target)), c.reports);
    const auto again = play("again", settings);
    EXPECT_FALSE(testing_support::eventsWith(again, {{"kind", "level"}, {"action", "started"}}).empty());
    EXPECT_EQ(reportsOf(again, fileName(c.target)), c.reportsAgain) << "said again in the next run";

    // Whatever was spoilt, another of our files never is.
    if (c.target != Target::Prefs) {
        auto prefs = engine::Preferences::open(data(), engine::PrefsAccess::ReadOnly);
        EXPECT_EQ(prefs->openError(), "");
        EXPECT_NE(prefs->getString("analytics_install_id"), "");
    }
    if (c.target == Target::RemoteConfig && c.damage != Damage::ReadOnlyFolder) {
        // The fetched values were stored, as a file of their own.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
        EXPECT_NE(readFile(file()).find("\"45\""), std::string::npos);
    }
    if (c.target == Target::Queue && c.damage != Damage::ReadOnlyFolder) {
        // What the runs logged is in the queue for the next one.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
        std::vector<std::string> problems;
        auto queue = services::EventQueue::open(file(), {}, problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_GT(queue->size(), 0u);
    }
}

std::vector<Case> gameCases() {
    using D = Damage;
    using T = Target;
    return {
        // The preferences: a main file that cannot be read is moved aside
        // and the previous copy used; said once, when it happens.
        {T::Prefs, D::ZeroLength, 1},
        {T::Prefs, D::Truncated, 1},
        {T::Prefs, D::FlippedByte, 1},
        {T::Prefs, D::Garbage, 1},
        {T::Prefs, D::MissingWithBackup, 1},
        {T::Prefs, D::BothBad, 1},
        {T::Prefs, D::Directory, 1},
        {T::Prefs, D::Fifo, 1},
        // Nothing of the preferences changes in these runs, so nothing is saved.
        {T::Prefs, D::ReadOnlyFolder, 0},
        {T::Prefs, D::StaleTemp, 0},
        {T::Prefs, D::StaleTempLink, 0},
        {T::Prefs, D::Huge, 1},
        // The stored remote configuration: ignored when it cannot be read,
        // replaced by the next fetch.
        {T::RemoteConfig, D::ZeroLength, 1},
        {T::RemoteConfig, D::Truncated, 1},
        {T::RemoteConfig, D::FlippedByte, 1},
        {T::RemoteConfig, D::Garbage, 1},
        {T::RemoteConfig, D::Directory, 1},
        {T::RemoteConfig, D::Fifo, 1},
        {T::RemoteConfig, D::ReadOnlyFolder, 1, 1},
        {T::RemoteConfig, D::StaleTemp, 0},
        {T::RemoteConfig, D::StaleTempLink, 0},
        {T::RemoteConfig, D::Huge, 1},
        // The analytics queue: a file that is no queue is set aside; a line
        // that is no queue line is skipped; a line cut by a kill is dropped
        // quietly, as the run that wrote it never finished it.
        {T::Queue, D::ZeroLength, 0},
        {T::Queue, D::Truncated, 0},
        {T::Queue, D::FlippedByte, 1},
        {T::Queue, D::Garbage, 1},
        {T::Queue, D::Directory, 1},
        {T::Queue, D::Fifo, 1},
        {T::Queue, D::ReadOnlyFolder, 1, 1},
        {T::Queue, D::StaleTemp, 0},
        {T::Queue, D::StaleTempLink, 0},
        {T::Queue, D::Huge, 1},
    };
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    const char* target[] = {"Prefs", "RemoteConfig", "LevelSort", "Queue"};
    return std::string(target[static_cast<int>(info.param.target)]) + "_" + damageName(info.param.damage);
}

INSTANTIATE_TEST_SUITE_P(Table, FileCorruption, testing::ValuesIn(gameCases()), caseName);

// The level-order copy, through the reader and the writer the game manager
// uses: a copy that cannot be read is said once and gives the empty text (or
// the text, which the level order then refuses, naming the file); the next
// good download replaces it, and never writes through what is in the way.
class LevelSortCopy : public testing_support::GameRunTest, public testing::WithParamInterface<Case> {
protected:
    fs::path data() const { return dir / "data"; }
    fs::path file() const { return data() / LevelOrderFile::kFileName; }
    test_logs::LogCapture logs;
};

TEST_P(LevelSortCopy, IsHandledReportedOnceAndReplacedByTheNextDownload) {
    const Case c = GetParam();
    if (c.damage == Damage::ReadOnlyFolder && runsAsRoot())
        GTEST_SKIP() << "root writes into a read-only folder (the game's table runs it as nobody)";
    constexpr const char* kOld = R"({"version":6,"levelIndex":[2,3,9],"changeNumber":4})";
    constexpr const char* kNew = R"({"version":6,"levelIndex":[9,3,2],"changeNumber":5})";
    const std::string victim = "the preferences, which must come through whole";
    fs::create_directories(data());
    writeFile(file(), kOld);
    writeFile(data() / "prefs.json", victim);
    spoil(data(), file(), c.damage);

    test_servers::HttpServer server;
    server.server.Get("/order", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(kNew, "text/plain");
    });
    server.start();
    engine::MainThreadQueue queue;
    services::HttpClient client(queue);
    LevelOrderFile copy(client, server.url("/order"), data());

    // A reader that waits for ever is a fault; a FIFO left waiting is opened
    // from here so that the thread can end.
    auto read = std::async(std::launch::async, [&] { return copy.GetDataLevel(); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "reading the copy hung";
        int fd = ::open(file().c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
    }
    const std::string text = read.get();
    int reports = static_cast<int>(logs.errors().size());
    if (!text.empty()) {
        std::string error;
        if (!LevelTable::LevelData::Parse(text, file().filename().string(), error)) {
            EXPECT_NE(error.find(LevelOrderFile::kFileName), std::string::npos) << error;
            ++reports;
        }
    }
    EXPECT_EQ(reports, c.reports) << text.substr(0, 200);

    logs.clear();
    bool done = false;
    copy.FetchDataFromGit([&](const std::string&) { done = true; });
    const auto start = Clock::now();
    while (!done && Clock::now() - start < std::chrono::seconds(10)) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(readFile(data() / "prefs.json"), victim);
    if (c.damage == Damage::ReadOnlyFolder) {
        EXPECT_EQ(logs.errors().size(), 1u);
        return;
    }
    EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_EQ(readFile(file()), kNew);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelSortCopy,
                         testing::Values(Case{Target::LevelSort, Damage::ZeroLength, 0},
                                         Case{Target::LevelSort, Damage::Truncated, 1},
                                         Case{Target::LevelSort, Damage::FlippedByte, 1},
                                         Case{Target::LevelSort, Damage::Garbage, 1},
                                         Case{Target::LevelSort, Damage::Directory, 1},
                                         Case{Target::LevelSort, Damage::Fifo, 1},
                                         Case{Target::LevelSort, Damage::ReadOnlyFolder, 0},
                                         Case{Target::LevelSort, Damage::StaleTemp, 0},
                                         Case{Target::LevelSort, Damage::StaleTempLink, 0},
                                         Case{Target::LevelSort, Damage::Huge, 1}),
                         caseName);

}  // namespace
