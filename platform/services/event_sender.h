#pragma once
// The background sender of an EventQueue: posts batches to an analytics
// server in PostHog's batch capture format, one JSON body per request:
//
//   {"api_key":"<project key>","sent_at":"2026-01-02T03:04:05.678Z",
//    "batch":[{"distinct_id":"<install id>","event":"level_engage",
//              "uuid":"…","timestamp":"…","properties":{…}}, …]}
//
// Events leave the queue only when the server answers 2xx. Refused
// connections, time-outs, cut answers, 408, 429 and 5xx are retried with
// exponential back-off and jitter; any other 4xx means the server will never
// take the batch, which is then dropped with one error line. Every event keeps
// its "uuid" across retries, so a server that de-duplicates counts it once.
//
// Its own thread does the sending and keeps the queue file compact (also
// without an address, when nothing is sent). It never touches game state, the
// log or the trace: what it has to say goes to the diagnostics callback.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/services/event_queue.h"
#include "platform/services/web_request.h"

namespace services {

class HttpClient;

struct EventSenderSettings {
    // The server's batch endpoint; empty: nothing is sent.
    std::string url;
    // Sent as "api_key" with every batch; never logged.
    std::string projectKey;
    // "distinct_id" of every event: the install id.
    std::string distinctId;
    std::size_t batchMaxEvents = 100;
    // Largest body of the events of one batch, in bytes.
    std::size_t batchMaxBytes = 1 << 20;
    // Seconds between two sends while fewer than a batch of events wait.
    double sendIntervalSeconds = 30;
    // Back-off after the n-th failure in a row: a random delay between half
    // and all of min(retryMaxSeconds, retryMinSeconds * 2^(n-1)).
    double retryMinSeconds = 1;
    double retryMaxSeconds = 600;
    // Bound of the one attempt made when the game pauses or quits.
    double flushTimeoutSeconds = 1;
    WebRequestSettings web;
};

// Called on the sender's thread; must be thread-safe.
using SenderDiagnostics = std::function<void(engine::LogLevel, const std::string&)>;

// The request body for `batch` (events as the queue holds them).
std::string postHogBatchBody(const std::string& projectKey, const std::string& distinctId,
                             const std::vector<EventQueue::Entry>& batch,
                             const std::string& sentAt);

class EventSender {
public:
    struct Stats {
        std::uint64_t batchesAccepted = 0;
        std::uint64_t eventsAccepted = 0;
        std::uint64_t batchesRefused = 0;  // dropped as malformed
        std::uint64_t eventsRefused = 0;
        std::uint64_t failures = 0;        // attempts to be retried
        std::uint64_t compactions = 0;
    };

    // `queue` must outlive the sender. `makeReport(count)` builds the event
    // that reports dropped events; `nowIso()` gives the wall-clock time for
    // "sent_at". Null diagnostics write to stderr.
    EventSender(EventQueue& queue, EventSenderSettings settings, SenderDiagnostics diagnostics,
                std::function<nlohmann::json(std::uint64_t)> makeReport,
                std::function<std::string()> nowIso);
    // Makes the last bounded attempt (as flush()) and stops: a request still
    // out when the flush time-out ends is cancelled and its events stay queued.
    ~EventSender();
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // New events were queued. Cheap; thread-safe.
    void wake();
    // One attempt now to deliver what is queued, whatever the back-off,
    // bounded by the flush time-out. Returns at once.
    void flush();

    Stats stats() const;
    const EventSenderSettings& settings() const { return settings_; }

private:
    using SteadyClock = std::chrono::steady_clock;
    void run();
    void attempt(HttpClient& client, std::unique_lock<std::mutex>& lock);
    void compact(std::unique_lock<std::mutex>& lock);
    void runInbox(std::unique_lock<std::mutex>& lock);
    double backoffSeconds(std::uint64_t failuresInARow);
    void say(engine::LogLevel level, const std::string& text) const;

    EventQueue& queue_;
    const EventSenderSettings settings_;
    SenderDiagnostics diagnostics_;
    std::function<nlohmann::json(std::uint64_t)> makeReport_;
    std::function<std::string()> nowIso_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> inbox_;  // completions of our web requests
    bool stop_ = false;
    std::optional<SteadyClock::time_point> flushUntil_;
    SteadyClock::time_point retryAt_{};
    SteadyClock::time_point nextSendAt_{};
    SteadyClock::time_point nextCompactionAt_{};
    std::uint64_t failuresInARow_ = 0;
    bool outage_ = false;
    bool compactionFailing_ = false;
    Stats stats_;
    // The thread waits for events (idle_) or for a full batch to cut its
    // interval short (waitingForFull_); wake() only signals then.
    std::atomic<bool> idle_{false};
    std::atomic<bool> waitingForFull_{false};
    std::uint64_t jitterState_;
    std::thread thread_;
};

}  // namespace services
