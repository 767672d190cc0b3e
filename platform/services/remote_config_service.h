#pragma once
// Our remote configuration service: defaults registered by the game, a fetch
// of one JSON object of key -> value from a configured address, activation of
// the fetched set, and values read by key. Activated values are kept in the
// data folder, so they are in force offline at the next launch.
//
// Fetch outcomes are decided on the service's task thread, which also runs the
// tasks' continuations. A fetch that can be answered without the network (no
// address set, throttled, or a fresh enough cache) ends before fetchAsync()
// returns; continuations added to it then run at once on the caller's thread.
// Concurrent fetches share one request.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/core/main_thread.h"
#include "platform/services/config_value.h"
#include "platform/services/fetch_task.h"
#include "platform/services/web_request.h"

namespace services {

class HttpClient;
class TaskThread;

using WallClock = std::chrono::system_clock;

struct FetchSettings {
    // Seconds that must pass between two fetches that go to the network; a
    // fetch asked for sooner ends throttled. 0 turns throttling off: the game
    // fetches twice at start-up (its own configuration and the cloud back end),
    // and the second must not be refused.
    double minimumFetchIntervalSeconds = 0;
    // Cache age used by fetchAsync() and fetchAndActivateAsync() without one.
    double defaultCacheAgeSeconds = 12 * 3600;
};

struct RemoteConfigSettings {
    // Address of the JSON object; empty means no server: every fetch fails at once.
    std::string url;
    FetchSettings fetch;
    WebRequestSettings web;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };

struct ConfigInfo {
    // Failure with reason None until the first fetch ends.
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    // When the values now fetched (or activated and stored) were fetched.
    WallClock::time_point fetchTime{};
    // Until when fetches are refused, after a throttled fetch.
    WallClock::time_point throttledEndTime{};
    // What went wrong with the last failed fetch.
    std::string lastError;
};

// A time in UTC as "YYYY-MM-DD HH:MM:SS UTC", for logs.
std::string formatUtc(WallClock::time_point time);

// Reads a fetch's answer: one JSON object of key to value, each value kept as
// its text (a string as it is, anything else as JSON). Nothing, with `error`
// saying why, when the text is not that.
std::optional<std::map<std::string, std::string>> readConfigAnswer(const std::string& text,
                                                                   std::string& error);

class RemoteConfigService {
  public:
    // Stored file of the activated values, inside the data folder.
    static constexpr const char* kStoreFile = "remote_config.json";

    // `dataDir` empty: nothing is stored. A stored file that cannot be read is
    // reported (naming the file and field) and ignored. The service's own
    // diagnostics go through `logQueue` when given (it must outlive the
    // service), so that log sinks only ever run on the main thread.
    RemoteConfigService(RemoteConfigSettings settings, std::filesystem::path dataDir,
                        engine::MainThreadQueue* logQueue = nullptr);
    // Fetches still running end canceled without running their continuations.
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // Adds or replaces defaults; defaults of other keys stay.
    void setDefaults(const std::map<std::string, std::string>& defaults);
    FetchSettings fetchSettings() const;
    void setFetchSettings(const FetchSettings& settings);

    // Asks for the values; with `cacheAgeSeconds` 0 the server is always asked.
    std::shared_ptr<FetchTask> fetchAsync(double cacheAgeSeconds);
    std::shared_ptr<FetchTask> fetchAsync();
    // Makes the last fetched values the active ones and stores them; false when
    // no fetched values were waiting.
    bool activate();
    // fetchAsync() with the default cache age, then activate() when it succeeded.
    std::shared_ptr<FetchTask> fetchAndActivateAsync();
    // Ends the running fetch canceled; its continuations run on the task thread.
    void cancelFetches();

    // The active value of `key`, else its default, else an empty static value.
    ConfigValue getValue(const std::string& key) const;
    ConfigInfo info() const;
    bool isTaskThread() const;

  private:
    void onAnswer(const WebRequest& request, std::uint64_t generation);
    void report(engine::LogLevel level, std::string text) const;
    void loadStore();
    std::string storeText() const;
    std::vector<std::shared_ptr<FetchTask>> takeWaiting();

    const std::string url_;
    const std::filesystem::path dataDir_;
    engine::MainThreadQueue* const logQueue_;
    mutable std::mutex mutex_;
    FetchSettings fetchSettings_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool haveFetched_ = false;     // some values were fetched or stored
    bool fetchedWaiting_ = false;  // fetched_ not yet activated
    ConfigInfo info_;
    WallClock::time_point activeFetchTime_{};
    WallClock::time_point lastNetworkFetch_{};
    bool networkFetched_ = false;
    bool inFlight_ = false;
    std::uint64_t generation_ = 0;  // of the network fetch now awaited
    std::vector<std::shared_ptr<FetchTask>> waiting_;
    // The destructor stops the task thread first, then the client.
    std::unique_ptr<TaskThread> taskThread_;
    std::unique_ptr<HttpClient> http_;
};

}  // namespace services
