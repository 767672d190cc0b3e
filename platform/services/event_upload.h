#pragma once
// The upload path shared by the analytics service and the attribution
// stand-in: every record is stamped (a unique id and the wall-clock time),
// put in the persisted queue, optionally written to the local debugging
// record, and sent by the background sender when an address is set.
//
// Records become events in the upload format:
//   {"event": name, "uuid": …, "timestamp": …, "properties": {…, "event_source": …}}
// with "event_source" "analytics", "attribution" or "queue" (the report of
// dropped events, "analytics_events_dropped" with "dropped"). A user property
// is the event "$set" with {"$set": {name: value}}.
//
// Recording runs on the main thread and costs a few microseconds: nothing in
// it waits for the network or the disk beyond one append.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/analytics_record.h"
#include "platform/services/event_queue.h"
#include "platform/services/event_sender.h"
#include "platform/services/web_request.h"

namespace services {

// The analytics run settings (see declareServiceSettings).
struct AnalyticsUploadSettings {
    std::string url;         // the server's batch endpoint; empty: nothing is sent
    std::string projectKey;  // sent as "api_key"
    EventQueueLimits queue;
    std::size_t batchMaxEvents = 100;
    double sendIntervalSeconds = 30;
    double retryMinSeconds = 1;
    double retryMaxSeconds = 600;
    double flushTimeoutSeconds = 1;
    bool debugRecord = false;
    std::size_t debugRecordMaxBytes = 1 << 20;
};

struct EventUploadOptions {
    // Folder of the queue file and the debugging record; empty: the queue is
    // kept in memory only and no record is written.
    std::filesystem::path dataDir;
    AnalyticsUploadSettings settings;
    WebRequestSettings web;
    // "distinct_id" of every event.
    std::string distinctId;
    // Where the sender's thread reports (null: stderr). Never the game log:
    // that would put network timing into the run's trace.
    SenderDiagnostics diagnostics;
    // Wall-clock milliseconds since the Unix epoch; the system clock when empty.
    std::function<std::int64_t()> clockMs;
};

class EventUpload {
public:
    static constexpr const char* kQueueFile = "analytics_queue.jsonl";
    static constexpr const char* kRecordFile = "analytics_events.jsonl";
    static constexpr const char* kDroppedEvent = "analytics_events_dropped";

    // Opens the queue (problems with the file left by earlier runs are logged,
    // naming it) and starts the sender. Main thread.
    explicit EventUpload(EventUploadOptions options);
    // Stops the sender (see EventSender) before the queue goes.
    ~EventUpload();
    EventUpload(const EventUpload&) = delete;
    EventUpload& operator=(const EventUpload&) = delete;

    // Main thread. `properties` must be a JSON object.
    void recordEvent(const char* source, const std::string& name, nlohmann::json properties);
    void recordUserProperty(const char* source, const std::string& name, const std::string& value);
    // One delivery attempt now, bounded by the flush time-out; never blocks.
    void flush();

    EventQueue& queue() { return *queue_; }
    EventSender& sender() { return *sender_; }
    // Null unless the debugging record is on.
    const AnalyticsRecord* record() const { return record_.get(); }
    const EventUploadOptions& options() const { return options_; }

private:
    void enqueue(const std::string& name, nlohmann::json properties);
    std::int64_t nowMs() const;

    EventUploadOptions options_;
    std::unique_ptr<EventQueue> queue_;
    std::unique_ptr<AnalyticsRecord> record_;
    bool queueFailing_ = false;
    std::unique_ptr<EventSender> sender_;
};

}  // namespace services
