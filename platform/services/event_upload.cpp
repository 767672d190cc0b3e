/*
 * Turns each record into a JSON event with its own id and time, appends it to the queue and wakes
 * the sender that works on that queue. Both record methods write to the debugging record first,
 * when there is one, and then meet in enqueue(), which handles the append result and logs file
 * trouble. Because the sender is built on the queue, the constructor opens the queue before
 * creating the sender, and the destructor drops the sender first.
 */
#include "platform/services/event_upload.h"

#include "platform/engine/core/log.h"
#include "platform/services/event_ids.h"

namespace services {
namespace {

using Json = nlohmann::json;

EventSenderSettings senderSettings(const EventUploadOptions& o) {
    EventSenderSettings s;
    s.url = o.settings.url;
    s.projectKey = o.settings.projectKey;
    s.distinctId = o.distinctId;
    s.batchMaxEvents = o.settings.batchMaxEvents;
    s.sendIntervalSeconds = o.settings.sendIntervalSeconds;
    s.retryMinSeconds = o.settings.retryMinSeconds;
    s.retryMaxSeconds = o.settings.retryMaxSeconds;
    s.flushTimeoutSeconds = o.settings.flushTimeoutSeconds;
    s.web = o.web;
    return s;
}

}  // namespace

EventUpload::EventUpload(EventUploadOptions options) : options_(std::move(options)) {
    std::vector<std::string> problems;
    // The empty case is kept apart because joining an empty folder with kQueueFile would give a
    // relative path, and so a file in the working directory.
    std::filesystem::path file =
        options_.dataDir.empty() ? std::filesystem::path() : options_.dataDir / kQueueFile;
    queue_ = EventQueue::open(file, options_.settings.queue, problems);
    for (const auto& p : problems) engine::logError("analytics: " + p);
    // A file that cannot be written was said so just now: the first event kept
    // in memory does not say it again.
    queueFailing_ = !queue_->fileWritable();
    if (options_.settings.debugRecord && !options_.dataDir.empty()) {
        record_ = std::make_unique<AnalyticsRecord>(options_.dataDir / kRecordFile,
                                                    options_.settings.debugRecordMaxBytes);
    }
    // Captured by value, so the callbacks given to the sender do not reach back into this object.
    auto clock = options_.clockMs;
    auto now = [clock] { return clock ? clock() : systemUnixMs(); };
    sender_ = std::make_unique<EventSender>(
        *queue_, senderSettings(options_), options_.diagnostics,
        [now](std::uint64_t dropped) {
            // Has the same four fields that enqueue() writes, but is handed over through a
            // callback instead of being appended here.
            return Json{{"event", kDroppedEvent},
                        {"uuid", makeUuid()},
                        {"timestamp", isoUtcTime(now())},
                        {"properties", {{"dropped", dropped}, {"event_source", "queue"}}}};
        },
        [now] { return isoUtcTime(now()); });
}

EventUpload::~EventUpload() {
    // Members die in reverse order of declaration, so this reset keeps the sender going first even
    // if the fields are reordered.
    sender_.reset();
}

std::int64_t EventUpload::nowMs() const {
    return options_.clockMs ? options_.clockMs() : systemUnixMs();
}

void EventUpload::recordEvent(const char* source, const std::string& name, Json properties) {
    if (record_) {
        nlohmann::ordered_json line = nlohmann::ordered_json::object();
        line["time_ms"] = nowMs();
        // Compared as text; comparing the bare pointers would depend on where the literal is
        // stored.
        bool attribution = std::string_view(source) == "attribution";
        line["type"] = attribution ? "attribution" : "event";
        line["event"] = name;
        line[attribution ? "values" : "params"] = properties;
        record_->write(line);
    }
    // Added after the debugging line is written, so that line shows the caller's properties alone.
    // A caller's own "event_source" is overwritten.
    properties["event_source"] = source;
    enqueue(name, std::move(properties));
}

void EventUpload::recordUserProperty(const char* source, const std::string& name,
                                     const std::string& value) {
    if (record_) {
        nlohmann::ordered_json line = nlohmann::ordered_json::object();
        line["time_ms"] = nowMs();
        line["type"] = "user_property";
        line["name"] = name;
        line["value"] = value;
        record_->write(line);
    }
    // For name "level" and value "3" the properties are {"$set": {"level": "3"}, "event_source":
    // source}.
    enqueue("$set", Json{{"$set", {{name, value}}}, {"event_source", source}});
}

void EventUpload::enqueue(const std::string& name, Json properties) {
    Json event = Json::object();
    event["event"] = name;
    event["uuid"] = makeUuid();
    event["timestamp"] = isoUtcTime(nowMs());
    event["properties"] = std::move(properties);
    std::string error;
    switch (queue_->append(event, error)) {
        case EventQueue::AppendResult::Queued:
            // The sender says when the file is whole again: when that happens
            // depends on its thread, and the log goes to the trace.
            queueFailing_ = false;
            break;
        case EventQueue::AppendResult::NotWritten:
            // Kept in memory; the sender rewrites the file when it can.
            if (!queueFailing_)
                engine::logError("analytics: " + error + "; events are kept in memory meanwhile");
            // Limits the log to one line per run of failures: NotWritten, NotWritten, Queued,
            // NotWritten logs the first and the last, if the file was writable at the start.
            queueFailing_ = true;
            break;
        case EventQueue::AppendResult::Refused:
            engine::logError("analytics: event " + name + " is not queued: " + error);
            // A refused event added nothing to the queue, so the sender is not woken.
            return;
        case EventQueue::AppendResult::Dropped:
            // Counted; the next batch reports it.
            break;
    }
    sender_->wake();
}

void EventUpload::flush() {
    sender_->flush();
}

}  // namespace services
