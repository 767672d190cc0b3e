/*
 * Fetches a set of configuration values, holds it apart until it is activated, and answers reads
 * from the active set before the defaults. fetchAsync settles under mutex_ whether a fetch ends at
 * once, joins the running request or starts one. onAnswer then reads the reply on the task thread,
 * fills fetched_ and ends the waiting tasks. activate copies that set to active_ and writes the
 * file that loadStore reads at construction. Tasks are ended with mutex_ released, because a
 * continuation may call back into the service, as fetchAndActivateAsync does. generation_ ties a
 * reply to its request.
 */
#include "platform/services/remote_config_service.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/engine/core/json_text.h"
#include "platform/engine/core/log.h"
#include "platform/services/atomic_file.h"
#include "platform/services/http_client.h"
#include "platform/services/task_thread.h"

namespace services {
namespace {

// Throttling a server asks for (HTTP 429) lasts at least this long.
constexpr double kServerThrottleSeconds = 60;

WallClock::duration secondsToDuration(double s) {
    // A count of seconds in floating point does not convert to the clock's whole ticks by itself;
    // the cast cuts off what is finer than a tick.
    return std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(s));
}

// The text a JSON value stands for: strings as they are, everything else in
// its JSON form (a nested object stays usable as a JSON text).
std::string valueText(const nlohmann::json& v) {
    // dump() would put quotes around a string, so strings bypass it. The number 5 becomes "5" and
    // true becomes "true".
    return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

std::string formatUtc(WallClock::time_point time) {
    std::time_t t = WallClock::to_time_t(time);
    // gmtime_r fills this local value, not a buffer shared between threads.
    std::tm parts{};
    gmtime_r(&t, &parts);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return buf;
}

RemoteConfigService::RemoteConfigService(RemoteConfigSettings settings,
                                         std::filesystem::path dataDir,
                                         engine::MainThreadQueue* logQueue)
    : url_(std::move(settings.url)),
      dataDir_(std::move(dataDir)),
      logQueue_(logQueue),
      fetchSettings_(settings.fetch),
      taskThread_(std::make_unique<TaskThread>()) {
    // The client's callback holds this plain pointer, so the thread object must exist for as long
    // as http_ does.
    TaskThread* thread = taskThread_.get();
    http_ = std::make_unique<HttpClient>(
        [thread](std::function<void()> action) { thread->post(std::move(action)); }, settings.web);
    // Runs without the lock, since no other thread can know the object yet. It comes last because
    // it may report through members set above.
    loadStore();
}

RemoteConfigService::~RemoteConfigService() {
    // Stopping the thread leaves the object in place, so the pointer held by the client's callback
    // stays valid while the client is destroyed. The tasks still waiting are ended after both
    // steps.
    taskThread_->stop();
    http_.reset();
    for (auto& task : takeWaiting()) {
        task->end(TaskStatus::Canceled, "the remote configuration service was shut down", false);
    }
}

void RemoteConfigService::setDefaults(const std::map<std::string, std::string>& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults) defaults_[key] = value;
}

FetchSettings RemoteConfigService::fetchSettings() const {
    std::lock_guard lock(mutex_);
    return fetchSettings_;
}

void RemoteConfigService::setFetchSettings(const FetchSettings& settings) {
    std::lock_guard lock(mutex_);
    fetchSettings_ = settings;
}

std::shared_ptr<FetchTask> RemoteConfigService::fetchAsync() {
    // fetchSettings() releases the lock before the other overload takes it; the mutex cannot be
    // locked twice by one thread.
    return fetchAsync(fetchSettings().defaultCacheAgeSeconds);
}

std::shared_ptr<FetchTask> RemoteConfigService::fetchAsync(double cacheAgeSeconds) {
    auto task = std::make_shared<FetchTask>();
    // Running is the mark for a fetch that goes to the network; the branches that settle it here
    // replace it with a final status.
    TaskStatus endAs = TaskStatus::Running;
    std::string error;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        auto now = WallClock::now();
        // A running request is joined whatever cache age was asked for, and this task ends with
        // that request's outcome.
        if (inFlight_) {
            waiting_.push_back(task);
            return task;
        } else if (haveFetched_ && cacheAgeSeconds > 0 &&
                   now - info_.fetchTime < secondsToDuration(cacheAgeSeconds)) {
            // With the default age of 43200 seconds, values fetched an hour ago (3600) are fresh
            // enough and no request is sent. Age 0 fails the test above. fetchedWaiting_ is left
            // alone, so an answer from the cache gives activate() nothing new.
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.lastFetchFailureReason = FetchFailureReason::None;
            endAs = TaskStatus::Completed;
        } else {
            auto throttledUntil = info_.throttledEndTime;
            // The later of two limits wins: the hold set after a 429 and the service's own
            // interval. With a last request at 10:00:00, an interval of 30 seconds and a hold
            // until 10:01:00, fetches are refused until 10:01:00. An interval of 0 drops the
            // second limit but not the first.
            if (networkFetched_ && fetchSettings_.minimumFetchIntervalSeconds > 0) {
                auto byInterval = lastNetworkFetch_ +
                                  secondsToDuration(fetchSettings_.minimumFetchIntervalSeconds);
                if (byInterval > throttledUntil) throttledUntil = byInterval;
            }
            if (now < throttledUntil) {
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                info_.throttledEndTime = throttledUntil;
                info_.lastError = "throttled until " + formatUtc(throttledUntil);
                endAs = TaskStatus::Faulted;
                error = info_.lastError;
            } else if (url_.empty()) {
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Error;
                info_.lastError = "no remote configuration address is set";
                endAs = TaskStatus::Faulted;
                error = info_.lastError;
            } else {
                // Set under the same lock as the decision, so two callers cannot both start a
                // request.
                inFlight_ = true;
                generation = ++generation_;
                networkFetched_ = true;
                // The interval counts from the start of a request, so one that fails later uses it
                // up as well.
                lastNetworkFetch_ = now;
                info_.lastFetchStatus = LastFetchStatus::Pending;
                waiting_.push_back(task);
            }
        }
    }
    if (endAs != TaskStatus::Running) {
        task->end(endAs, error);
        return task;
    }
    // The answer comes on the task thread, which outlives every request of http_.
    http_->get(url_,
               [this, generation](const WebRequest& request) { onAnswer(request, generation); });
    return task;
}

std::optional<std::map<std::string, std::string>> readConfigAnswer(const std::string& text,
                                                                   std::string& error) {
    // Nesting is bounded before anything is parsed: valueText prints nested
    // values, one stack frame per level.
    engine::JsonTextError bad;
    auto doc = engine::parseJsonText(text, bad);
    if (!doc) {
        error = "the answer is not valid JSON " + bad.text();
        return std::nullopt;
    }
    if (!doc->is_object()) {
        error = "the answer must be a JSON object of key to value";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : doc->items()) {
        // One null member refuses the whole answer: {"a":1,"b":null} yields no values and an error
        // naming b, and the part already gathered is dropped.
        if (value.is_null()) {
            error = "the answer's member \"" + key + "\" is null";
            return std::nullopt;
        }
        values[key] = valueText(value);
    }
    return values;
}

void RemoteConfigService::onAnswer(const WebRequest& request, std::uint64_t generation) {
    {
        // A fetch that was canceled meanwhile has nobody left to answer.
        std::lock_guard lock(mutex_);
        // cancelFetches raises the number, so a reply carrying 3 is dropped once the current
        // number is 4.
        if (generation != generation_) return;
    }
    std::map<std::string, std::string> values;
    std::string error = request.error();
    bool throttled = request.status() == 429;
    if (error.empty()) {
        // Reading happens outside the lock, so getValue is not held up by a long answer. A
        // malformed answer fills the error and then takes the same path as a failed request.
        if (auto read = readConfigAnswer(request.text(), error)) values = std::move(*read);
    }
    TaskStatus endAs = TaskStatus::Completed;
    {
        std::lock_guard lock(mutex_);
        auto now = WallClock::now();
        if (error.empty()) {
            fetched_ = std::move(values);
            haveFetched_ = true;
            // The new values wait here; getValue does not see them before activate().
            fetchedWaiting_ = true;
            info_.fetchTime = now;
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.lastFetchFailureReason = FetchFailureReason::None;
            info_.lastError.clear();
        } else {
            // fetched_ and fetchTime keep their earlier contents, so a failed fetch does not spoil
            // a cache that is still fresh.
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastError = error;
            if (throttled) {
                // With an interval of 0 the hold is 60 seconds; with 300 it is 300.
                double hold =
                    std::max(kServerThrottleSeconds, fetchSettings_.minimumFetchIntervalSeconds);
                info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                info_.throttledEndTime = now + secondsToDuration(hold);
            } else {
                info_.lastFetchFailureReason = FetchFailureReason::Error;
            }
            endAs = TaskStatus::Faulted;
        }
    }
    if (!error.empty()) {
        report(engine::LogLevel::Warning,
               "Remote configuration: fetch from " + url_ + " failed: " + error);
    }
    // inFlight_ is still set up to this point, so a fetch asked for after the results were stored
    // joins the list and ends with them.
    for (auto& task : takeWaiting()) task->end(endAs, error);
}

// Clears the flag and empties the list in one locked step: a task is either in the list taken here
// or belongs to a later request. The caller ends the tasks after the lock is released.
std::vector<std::shared_ptr<FetchTask>> RemoteConfigService::takeWaiting() {
    std::lock_guard lock(mutex_);
    inFlight_ = false;
    std::vector<std::shared_ptr<FetchTask>> tasks;
    tasks.swap(waiting_);
    return tasks;
}

void RemoteConfigService::cancelFetches() {
    // Posted to the thread that also runs onAnswer, so a cancel and a reply are handled one after
    // the other.
    taskThread_->post([this] {
        auto tasks = takeWaiting();
        {
            std::lock_guard lock(mutex_);
            ++generation_;
            // With no fetch pending, the outcome of the last one stays as it was.
            if (info_.lastFetchStatus == LastFetchStatus::Pending) {
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Error;
                info_.lastError = "the fetch was canceled";
            }
        }
        for (auto& task : tasks) task->end(TaskStatus::Canceled, "the fetch was canceled");
    });
}

std::shared_ptr<FetchTask> RemoteConfigService::fetchAndActivateAsync() {
    auto outer = std::make_shared<FetchTask>();
    fetchAsync()->continueWith([this, outer](const FetchTask& inner) {
        // Activation comes before the outer task ends, so its continuations already read the new
        // values. The result is not looked at: after an answer from the cache there may be nothing
        // to activate, and the outer task still succeeds.
        if (inner.isCompletedSuccessfully()) activate();
        outer->end(inner.status(), inner.error());
    });
    return outer;
}

bool RemoteConfigService::activate() {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        if (!fetchedWaiting_) return false;
        // Copied, so the fetched set remains after activation.
        active_ = fetched_;
        activeFetchTime_ = info_.fetchTime;
        fetchedWaiting_ = false;
        if (dataDir_.empty()) return true;
        // The text is made under the lock and written after it, so a slow disk does not block
        // readers.
        text = storeText();
    }
    std::string error;
    // A failed write is logged but the result stays true: the values are in force for this run,
    // though not stored for the next.
    if (!writeFileAtomically(dataDir_ / kStoreFile, text, error)) {
        report(engine::LogLevel::Error,
               "Remote configuration: the activated values were not stored: " + error);
    }
    return true;
}

ConfigValue RemoteConfigService::getValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end())
        return {it->second, ValueSource::Default};
    return {};
}

ConfigInfo RemoteConfigService::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

void RemoteConfigService::report(engine::LogLevel level, std::string text) const {
    if (!logQueue_) {
        engine::logAt(level, text);
        return;
    }
    logQueue_->post([level, text = std::move(text)] { engine::logAt(level, text); });
}

bool RemoteConfigService::isTaskThread() const {
    return taskThread_->isCurrent();
}

// Reads active_ without locking, so the caller must hold mutex_; locking here would block
// activate(), which already holds it. The ordered document keeps fetchTime ahead of values, and
// the time is cut to whole seconds.
std::string RemoteConfigService::storeText() const {
    nlohmann::ordered_json doc;
    doc["fetchTime"] =
        std::chrono::duration_cast<std::chrono::seconds>(activeFetchTime_.time_since_epoch())
            .count();
    doc["values"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : active_) doc["values"][key] = value;
    return doc.dump(2) + "\n";
}

void RemoteConfigService::loadStore() {
    if (dataDir_.empty()) return;
    auto file = dataDir_ / kStoreFile;
    std::string error;
    auto text = readWholeFile(file, error);
    if (!text) {
        // Having no text but also no error is passed over quietly.
        if (!error.empty()) report(engine::LogLevel::Error, "Remote configuration: " + error);
        return;
    }
    // A rejection returns before any member is assigned, so a bad file leaves the service as if
    // nothing had been stored.
    auto reject = [&](const std::string& why) {
        report(engine::LogLevel::Error, "Remote configuration: " + file.string() + ": " + why +
                                            "; the stored values are ignored");
    };
    engine::JsonTextError bad;
    auto parsed = engine::parseJsonText(*text, bad);
    if (!parsed) return reject("not valid JSON " + bad.text());
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) return reject("must be a JSON object");
    auto time = doc.find("fetchTime");
    if (time == doc.end() || !time->is_number_integer()) {
        return reject("\"fetchTime\" must be a whole number of seconds");
    }
    // The clock counts in units far finer than seconds: a time it cannot hold
    // would overflow on the way in.
    const auto latest = std::chrono::duration_cast<std::chrono::seconds>(WallClock::duration::max());
    const auto earliest = std::chrono::duration_cast<std::chrono::seconds>(WallClock::duration::min());
    // The parser keeps non-negative numbers as unsigned. They are compared as such, because one
    // above the signed range could turn negative when read as signed and slip past the upper
    // bound.
    if (time->is_number_unsigned() ? time->get<std::uint64_t>() > static_cast<std::uint64_t>(latest.count())
                                   : (time->get<std::int64_t>() > latest.count() ||
                                      time->get<std::int64_t>() < earliest.count())) {
        return reject("\"fetchTime\" " + time->dump() + " is not a time the clock can hold");
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return reject("\"values\" must be an object");
    std::map<std::string, std::string> stored;
    for (const auto& [key, value] : values->items()) {
        // storeText writes the values as strings, so another type is refused and not converted.
        if (!value.is_string()) return reject("\"values\".\"" + key + "\" must be a string");
        stored[key] = value.get<std::string>();
    }
    active_ = std::move(stored);
    activeFetchTime_ = WallClock::time_point(std::chrono::seconds(time->get<std::int64_t>()));
    // Stored values count as a cache: a start one hour after the fetch needs no request at the
    // default age. fetchedWaiting_ stays false because they are already active.
    haveFetched_ = true;
    info_.fetchTime = activeFetchTime_;
}

}  // namespace services
