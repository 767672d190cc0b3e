// A writer killed with SIGKILL at random moments must always leave a store that
// opens from its main file and holds everything it reported as flushed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/prefs/prefs.h"

namespace fs = std::filesystem;
using engine::Preferences;
using engine::PrefsSource;

namespace {

constexpr int kKeys = 50;

// The child: continues the sequence from the stored counter, flushing after
// every step and reporting each flushed step on `out`. Never returns.
[[noreturn]] void writeForever(const fs::path& dir, int out) {
    auto store = Preferences::open(dir);
    if (store->loadedFrom() != PrefsSource::Main) _exit(3);
    int i = store->getInt("counter", -1);
    if (i < 0) _exit(4);
    // Bounded so that a lost parent cannot leave it running.
    for (int n = 0; n < 200000; ++n) {
        ++i;
        store->setInt("counter", i);
        store->setInt("k" + std::to_string(i % kKeys), i);
        if (!store->save()) _exit(5);
        if (::write(out, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(6);
    }
    _exit(0);
}

// Largest flushed value of key k<m> when the counter is `counter` (0 when it was never written).
int expectedKey(int counter, int m) {
    int i = counter - ((counter - m) % kKeys + kKeys) % kKeys;
    return i >= 1 ? i : 0;
}

class PrefsDurabilityTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("prefs_durability_" + std::to_string(::getpid()));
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
    fs::path dir;
    engine::LogSinkId sink = 0;
    std::vector<std::string> errors;
};

TEST_F(PrefsDurabilityTest, KilledWriterNeverLeavesATornStore) {
    // Seed the store, and time a save so the kill delays span several saves on
    // this disk whether fsync is cheap or slow.
    double saveSeconds;
    {
        auto store = Preferences::open(dir);
        store->setInt("counter", 0);
        ASSERT_TRUE(store->save());
        auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < 10; ++n) {
            store->setInt("timing", n);
            ASSERT_TRUE(store->save());
        }
        saveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 10;
        store->deleteKey("timing");
        ASSERT_TRUE(store->save());
    }
    const double minDelay = 200e-6;
    const double maxDelay = std::clamp(10 * saveSeconds, 3e-3, 50e-3);

    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> logDelay(std::log(minDelay), std::log(maxDelay));
    int counter = 0;
    int roundsThatAdvanced = 0;
    constexpr int kRounds = 250;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writeForever(dir, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::duration<double>(std::exp(logDelay(rng))));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the writer stopped by itself, status " << status;

        // Everything the child reported is in the pipe until we read it.
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            ASSERT_GT(n, 0);
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        ASSERT_EQ(bytes.size() % sizeof(int), 0u);
        int lastReported = counter;
        for (std::size_t at = 0; at < bytes.size(); at += sizeof(int)) {
            int v;
            std::memcpy(&v, bytes.data() + at, sizeof v);
            ASSERT_EQ(v, lastReported + 1) << "round " << round;
            lastReported = v;
        }

        auto store = Preferences::open(dir);
        ASSERT_EQ(store->loadedFrom(), PrefsSource::Main) << "round " << round;
        ASSERT_TRUE(errors.empty()) << "round " << round << ": " << errors.front();
        const int stored = store->getInt("counter", -1);
        ASSERT_GE(stored, lastReported) << "round " << round;
        // The file is one whole snapshot: every key matches the stored counter.
        for (int m = 0; m < kKeys; ++m) {
            const std::string key = "k" + std::to_string(m);
            ASSERT_EQ(store->getInt(key, 0), expectedKey(stored, m)) << "round " << round << ", " << key;
        }
        ASSERT_EQ(store->values().size(), 1u + static_cast<std::size_t>(std::min(stored, kKeys)));
        if (stored > counter) ++roundsThatAdvanced;
        counter = stored;
    }
    EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
    // The kills must have landed among saves, not only before the first one.
    EXPECT_GT(roundsThatAdvanced, kRounds / 20) << "save takes " << saveSeconds * 1e3 << " ms";
}

}  // namespace
