// Kills the real game with SIGKILL at random moments while it plays the
// shipped levels by their solution scripts, and checks what the next start
// finds: the stored progress reads, no counter is behind its last flush, the
// bonus save is whole, and every analytics event the game traced is either
// taken by the server or still in the queue file.
//
// The moments come from a seeded generator. BT_KILLS and BT_KILL_SEED raise
// the number of kills and change the seed (tools/kill-game runs a thousand
// and more this way; BT_KILL_KEEP keeps what a faulty run left); the default
// is a short run for every test pass.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_run_support.h"
#include "platform/services/capture_server.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing_support::Trace;

// Counters that play only ever moves forward.
const char* const kCounters[] = {"CurrentLevel", "CurrentLevelDisplayKey", "levelUnlockAmount"};

// Levels each run solves before it quits (a run starts where the last left off).
constexpr int kLevelsPerRun = 3;

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (end && *end == '\0' && value > 0) ? value : fallback;
}

// An int of the stored preferences (as --print-prefs prints them), 0 when
// absent or of another type.
long storedInt(const json& values, const std::string& key) {
    const auto it = values.find(key);
    return it != values.end() && it->is_number_integer() ? it->get<long>() : 0;
}

// The events of a trace file; the last line may be cut short by the kill.
Trace readTraceOfKilledRun(const fs::path& file, std::string* problem) {
    Trace out;
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(in, line)) all.push_back(line);
    for (std::size_t i = 0; i < all.size(); ++i) {
        json e = json::parse(all[i], nullptr, false);
        if (e.is_discarded()) {
            if (i + 1 == all.size()) break;
            *problem = file.string() + ": line " + std::to_string(i + 1) + " is no JSON";
            return out;
        }
        out.push_back(std::move(e));
    }
    return out;
}

class GameKillTest : public testing_support::GameRunTest {
protected:
    // Starts the game headless with `args`; stdout and stderr go to `log`.
    pid_t start(const std::vector<std::string>& args, const fs::path& log) {
        std::vector<std::string> argv = {BT_GAME_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }

    // Waits for `pid` at most `seconds`; true when it ended (its status in
    // `status`), false when it still runs.
    static bool waitFor(pid_t pid, double seconds, int* status) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            const pid_t r = ::waitpid(pid, status, WNOHANG);
            if (r == pid) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    // The stored preferences as the next start reads them; an error when
    // they cannot be read.
    json storedPrefs(const std::string& data, std::string* problem) {
        auto r = testing_support::runGame("--print-prefs " + dataArg(data));
        const auto at = r.output.find('{');
        json parsed = at == std::string::npos ? json() : json::parse(r.output.substr(at), nullptr, false);
        if (r.status != 0 || !parsed.is_object()) {
            *problem = "--print-prefs failed (status " + std::to_string(r.status) + "): " + r.output;
            return json::object();
        }
        return parsed;
    }

    // The steps that play kLevelsPerRun levels from play position `from` on,
    // each by its solution's moves and then the win popup's Next, answering the
    // rate popup where `rate` (the store's state as the run starts) lets it come.
    json scriptFrom(std::size_t from, testing_support::RateState rate = {}) const {
        json steps = testing_support::chainedLevels(levels_, from, kLevelsPerRun, rate);
        steps.push_back({{"quit", true}});
        return steps;
    }

    std::vector<std::string> levels_ = testing_support::shippedLevels();
};

// What the checks know of one data folder's history.
struct Ledger {
    std::map<std::string, int> traced;  // analytics events traced, by name
    std::map<std::string, long> floor;  // counters as of the last traced flush
    std::size_t serverFrom = 0;         // the server's first event from this folder
};

// The first fault in what a killed run left in `data`, or "".
std::string checkAfterKill(const json& stored, const Ledger& ledger, const fs::path& data,
                           const test_servers::CaptureServer& server) {
    const json& values = stored;
    for (const auto& [key, least] : ledger.floor) {
        const long now = storedInt(values, key);
        if (now < least)
            return key + " went back to " + std::to_string(now) + " from " + std::to_string(least) +
                   ", the value of the last flush";
    }
    if (values.contains("LevelBonusSave")) {
        const json& text = values["LevelBonusSave"];
        const json save = text.is_string() ? json::parse(text.get<std::string>(), nullptr, false) : json();
        if (!save.is_object() || !save.contains("levelBonusSaveInfos"))
            return "LevelBonusSave is not whole: " + text.dump();
    }
    // Every traced event is at the server or still in the queue file.
    std::map<std::string, std::string> byUuid;  // uuid -> event name
    const std::vector<json> accepted = server.acceptedEvents();
    for (std::size_t i = ledger.serverFrom; i < accepted.size(); ++i)
        byUuid[accepted[i].value("uuid", "")] = accepted[i].value("event", "");
    std::ifstream queue(data / "analytics_queue.jsonl");
    std::string line;
    while (std::getline(queue, line)) {
        const json q = json::parse(line, nullptr, false);
        if (q.is_object() && q.contains("event") && q["event"].is_object())
            byUuid[q["event"].value("uuid", "")] = q["event"].value("event", "");
    }
    std::map<std::string, int> kept;
    for (const auto& [uuid, name] : byUuid) ++kept[name];
    for (const auto& [name, count] : ledger.traced)
        if (kept[name] < count)
            return "analytics event " + name + " traced " + std::to_string(count) + " times, but only " +
                   std::to_string(kept[name]) + " are at the server or in the queue";
    return "";
}

TEST_F(GameKillTest, EveryKillLeavesTheProgressTheCountersAndTheQueuedEventsWhole) {
    ASSERT_GE(levels_.size(), 2u);
    const long wanted = envNumber("BT_KILLS", 24);
    const long seed = envNumber("BT_KILL_SEED", 19);
    std::mt19937_64 random(static_cast<std::uint64_t>(seed));

    test_servers::CaptureServer server;
    write("settings.json", json{{"minLoadingTime", 0},
                                {"analyticsUrl", server.url()},
                                {"analyticsProjectKey", "kill-test"},
                                {"analyticsBatchMaxEvents", 2},
                                {"analyticsSendIntervalSeconds", 0.25},
                                {"analyticsQueueMaxEvents", 1000000},
                                {"analyticsQueueMaxBytes", 67108864}}
                               .dump());

    // Runs that are not killed time the kills: to the level's start, and
    // through the level (the middle of three of each). Most kills then fall
    // around and after the start, where the game stores its progress and
    // queues its events; a quarter fall anywhere from the launch on.
    const auto timedRun = [&](const json& script) {
        std::vector<double> took;
        for (int i = 0; i < 3; ++i) {
            write("calibration/prefs.json", R"({"format": 1, "values": {"IsDoneTutorial": {"int": 1}}})");
            write("calibration.json", script.dump());
            const auto from = std::chrono::steady_clock::now();
            const auto r = testing_support::runGame("--headless --max-seconds 120 --script '" +
                                                    path("calibration.json") + "' --settings '" +
                                                    path("settings.json") + "' " + dataArg("calibration"));
            EXPECT_EQ(r.status, 0) << r.output;
            took.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count());
        }
        std::sort(took.begin(), took.end());
        return took[1];
    };
    double toStart = timedRun(json::parse(
        R"([{"waitFor": {"kind": "level", "action": "started", "timeout": 30}}, {"quit": true}])"));
    double whole = std::max(timedRun(scriptFrom(0)), toStart);
    double earliest = 0.8 * toStart, latest = whole + 0.2 * toStart;
    // A run that ends before its moment says the machine may have got faster
    // (other work ended): the moments move a fifth of the way towards it.
    const auto ranFaster = [&](double took) {
        if (took >= whole) return;
        const double pace = 0.8 + 0.2 * took / whole;
        toStart *= pace;
        whole *= pace;
        earliest = 0.8 * toStart;
        latest = whole + 0.2 * toStart;
    };
    const auto killDelay = [&] {
        const bool anywhere = std::uniform_int_distribution<int>(0, 3)(random) == 0;
        return std::uniform_real_distribution<double>(anywhere ? 0 : earliest, latest)(random);
    };

    const auto began = std::chrono::steady_clock::now();
    long kills = 0, runs = 0, folders = 0, flushes = 0, events = 0;
    std::string data;
    Ledger ledger;
    std::string fault;
    while (kills < wanted && fault.empty()) {
        if (data.empty()) {
            data = "data" + std::to_string(folders++);
            write(data + "/prefs.json", R"({"format": 1, "values": {"IsDoneTutorial": {"int": 1}}})");
            ledger = Ledger{};
            ledger.serverFrom = server.acceptedEvents().size();
        }
        json stored = storedPrefs(data, &fault);
        if (!fault.empty()) break;
        if (runs > 0) fault = checkAfterKill(stored, ledger, dir / data, server);
        if (!fault.empty()) break;
        const json& values = stored;
        const long position = storedInt(values, "CurrentLevel");
        if (position >= static_cast<long>(levels_.size())) {
            data.clear();  // played through: start over in a new folder
            continue;
        }
        const testing_support::RateState rate{static_cast<int>(storedInt(values, "RateIndexKey")),
                                              storedInt(values, "Rate") != 0};
        write("run.json", scriptFrom(static_cast<std::size_t>(position), rate).dump());
        fs::remove(dir / "run.jsonl");
        const std::vector<std::string> args = {"--headless", "--max-seconds", "120", "--script", path("run.json"),
                                               "--trace", path("run.jsonl"), "--settings", path("settings.json"),
                                               "--data-dir", path(data)};
        const double delay = killDelay();
        const auto startedAt = std::chrono::steady_clock::now();
        const pid_t pid = start(args, dir / "run.log");
        int status = 0;
        if (!waitFor(pid, delay, &status)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ++kills;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fault = "a run that was not killed ended with status " + std::to_string(status) + "; its script " +
                    readText("run.json") + "; its console:\n" + readText("run.log");
            break;
        } else {
            ranFaster(std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count());
        }
        ++runs;

        const Trace trace = readTraceOfKilledRun(dir / "run.jsonl", &fault);
        if (!fault.empty()) break;
        // The counters as the last flush of this run wrote them.
        std::map<std::string, long> now;
        for (const char* key : kCounters) now[key] = storedInt(values, key);
        for (const json& e : trace) {
            const std::string kind = e.value("kind", "");
            if (kind == "analytics") {
                ++ledger.traced[e.value("event", "")];
                ++events;
            }
            if (kind == "log" && e.value("level", "") == "error")
                fault = "the run logged an error: " + e.value("text", "");
            if (kind != "prefs") continue;
            const std::string action = e.value("action", "");
            const std::string key = e.value("key", "");
            if (action == "set" && e["value"].is_number_integer() &&
                std::find(std::begin(kCounters), std::end(kCounters), key) != std::end(kCounters))
                now[key] = e["value"].get<long>();
            if (action == "flush") {
                ++flushes;
                for (const auto& [k, v] : now) ledger.floor[k] = std::max(ledger.floor[k], v);
            }
        }
        if (!fault.empty()) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "kills " << kills << ", runs " << runs << ", data folders " << folders << ", flushes traced "
              << flushes << ", analytics events traced " << events << ", accepted by the server "
              << server.accepted().size() << ", kills from " << earliest << " s to " << latest << " s, seed "
              << seed << ", " << seconds << " s" << std::endl;
    // BT_KILL_KEEP names a folder to keep what a faulty run left in.
    if (const char* keep = std::getenv("BT_KILL_KEEP"); keep && *keep && !fault.empty()) {
        fs::create_directories(keep);
        fs::copy(dir, fs::path(keep) / ("seed-" + std::to_string(seed)),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(fault, "") << "seed " << seed << ", after kill " << kills << " (run " << runs << ", folder " << data
                         << ")";
}

}  // namespace
