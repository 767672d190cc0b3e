/*
 * Runs a loop on one background thread that decides between compacting the queue file, sleeping
 * and posting a batch, and turns each answer into a removal or a later retry. Callers touch it
 * through flags and deadlines guarded by mutex_, then signal changed_; web completions come in the
 * same way, through inbox_. The thread gives mutex_ up while it does queue file work, builds a
 * body or runs a completion, so callers are not held up by those. A batch taken with beginBatch()
 * is handed back with endBatch() before the loop goes on.
 */
#include "platform/services/event_sender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "platform/services/http_client.h"

namespace services {
namespace {

using Json = nlohmann::json;

// A failed rewrite of the queue file is tried again after this long.
constexpr auto kCompactionRetry = std::chrono::seconds(30);

// Gives the text as a quoted, escaped JSON string. Invalid UTF-8 is replaced, because the
// library's default handler would throw on it.
std::string jsonText(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// 408 and 429 say "later", as 5xx do. 404 says the address has no endpoint
// (yet): a batch that a working endpoint would take must not be lost to a
// server that is being set up or moved, so it waits too. Any other 4xx says
// the batch itself will never be taken.
bool refusedForGood(int status) {
    // 400 gives true; 404, 301 and 503 give false, so their batch stays queued.
    return status >= 400 && status < 500 && status != 404 && status != 408 && status != 429;
}

std::string plural(std::size_t n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

}  // namespace

std::string postHogBatchBody(const std::string& projectKey, const std::string& distinctId,
                             const std::vector<EventQueue::Entry>& batch,
                             const std::string& sentAt) {
    // Only a reservation, to avoid regrowing: 64 covers the fixed text, 20 the distinct_id
    // wrapping and commas of one event. Escaped characters can exceed it without harm.
    std::size_t size = 64 + projectKey.size() + sentAt.size();
    for (const auto& e : batch) size += e.event->size() + distinctId.size() + 20;
    std::string body;
    body.reserve(size);
    body += "{\"api_key\":";
    body += jsonText(projectKey);
    body += ",\"sent_at\":";
    body += jsonText(sentAt);
    body += ",\"batch\":[";
    const std::string idMember = "{\"distinct_id\":" + jsonText(distinctId);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i) body += ',';
        // The queue holds each event as the text of a JSON object: the id
        // goes in as its first member.
        const std::string& event = *batch[i].event;
        body += idMember;
        // Skipping the event's own opening brace splices the two objects: {"event":"a"} with id x
        // becomes {"distinct_id":"x","event":"a"}. The text {} has size 2 and gets no comma, which
        // would otherwise leave a trailing one.
        if (event.size() > 2) body += ',';
        body.append(event, 1, std::string::npos);
    }
    body += "]}";
    return body;
}

EventSender::EventSender(EventQueue& queue, EventSenderSettings settings,
                         SenderDiagnostics diagnostics,
                         std::function<Json(std::uint64_t)> makeReport,
                         std::function<std::string()> nowIso)
    : queue_(queue),
      settings_(std::move(settings)),
      diagnostics_(std::move(diagnostics)),
      makeReport_(std::move(makeReport)),
      nowIso_(std::move(nowIso)) {
    std::random_device seed;
    jitterState_ = (std::uint64_t{seed()} << 32) ^ seed() ^ 0x9e3779b97f4a7c15ull;
    nextSendAt_ = SteadyClock::now();
    // Started last, since run() uses the members set above at once.
    thread_ = std::thread([this] { run(); });
}

EventSender::~EventSender() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the thread cannot miss it between its check and its wait.
        // The join then keeps the members and queue_ in use until run() has returned.
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// Signals only when the thread would act on it: without an address for a due compaction, otherwise
// when it is idle or a full batch has gathered. The exchange lets one of several concurrent
// callers do the signalling for a full batch.
void EventSender::wake() {
    bool notify;
    if (settings_.url.empty()) {
        notify = idle_.load() && queue_.wantsCompaction();
    } else {
        notify = idle_.load() || (waitingForFull_.load() &&
                                  queue_.waiting() >= settings_.batchMaxEvents &&
                                  waitingForFull_.exchange(false));
    }
    if (!notify) return;
    // Taking the lock makes sure the thread is inside its wait, not about to enter it.
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

void EventSender::flush() {
    if (settings_.url.empty()) return;
    {
        std::lock_guard lock(mutex_);
        // A flush already running keeps its deadline, so repeated calls cannot stretch it.
        if (stop_ || flushUntil_) return;
        flushUntil_ = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                               std::chrono::duration<double>(settings_.flushTimeoutSeconds));
    }
    changed_.notify_all();
}

EventSender::Stats EventSender::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

// Called with mutex_ held throughout this code, so the callback must not call flush() or stats(),
// which lock it again.
void EventSender::say(engine::LogLevel level, const std::string& text) const {
    if (diagnostics_) {
        diagnostics_(level, text);
    } else {
        std::fprintf(stderr, "[%s] %s\n", engine::logLevelName(level), text.c_str());
    }
}

// Expects a count of at least 1; at 0 the unsigned subtraction would wrap. With a minimum of 1 s
// and a maximum of 600 s, the 4th failure gives d = 8 and a wait of 4 to 8 s; the 11th gives 1024,
// cut to 600, so 300 to 600 s.
double EventSender::backoffSeconds(std::uint64_t failuresInARow) {
    double d = settings_.retryMinSeconds *
               std::pow(2.0, static_cast<double>(std::min<std::uint64_t>(failuresInARow, 60) - 1));
    d = std::min(d, settings_.retryMaxSeconds);
    // xorshift: jitter needs no quality beyond spreading devices apart.
    jitterState_ ^= jitterState_ << 13;
    jitterState_ ^= jitterState_ >> 7;
    jitterState_ ^= jitterState_ << 17;
    // The top 53 bits fill a double's precision, giving a value from 0 up to but not including 1.
    double unit = static_cast<double>(jitterState_ >> 11) / static_cast<double>(1ull << 53);
    return d / 2 + unit * d / 2;
}

// Entered and left with the lock held. It is released around each action, and the inbox is looked
// at afresh afterwards because completions may have been added meanwhile.
void EventSender::runInbox(std::unique_lock<std::mutex>& lock) {
    while (!inbox_.empty()) {
        auto action = std::move(inbox_.front());
        inbox_.pop_front();
        lock.unlock();
        action();
        lock.lock();
    }
}

void EventSender::compact(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::string error;
    bool ok = queue_.compact(error);
    lock.lock();
    if (ok) {
        ++stats_.compactions;
        if (compactionFailing_) say(engine::LogLevel::Log, "analytics: the queue file is whole again");
        compactionFailing_ = false;
        return;
    }
    // Only the first failure of a row is reported; a success clears the flag and says so.
    if (!compactionFailing_)
        say(engine::LogLevel::Error,
            "analytics: " + error + "; queued events are kept in memory and the rewrite is tried again");
    compactionFailing_ = true;
    nextCompactionAt_ = SteadyClock::now() + kCompactionRetry;
}

void EventSender::run() {
    // Our own client, delivering on this thread: nothing of the sending ever
    // reaches the main thread.
    HttpClient client(
        [this](std::function<void()> action) {
            {
                std::lock_guard lock(mutex_);
                inbox_.push_back(std::move(action));
            }
            changed_.notify_all();
        },
        settings_.web);
    std::unique_lock lock(mutex_);
    for (;;) {
        runInbox(lock);
        auto now = SteadyClock::now();
        // An expired flush is cleared before the stop check, so stopping waits no longer than its
        // window.
        if (flushUntil_ && now >= *flushUntil_) flushUntil_.reset();
        if (stop_ && !flushUntil_) break;
        if (now >= nextCompactionAt_ && queue_.wantsCompaction()) {
            compact(lock);
            continue;
        }
        const bool canSend = !settings_.url.empty();
        // Set before looking, so that a wake() that finds it clear came after
        // the look and its event is seen.
        idle_ = true;
        if (!canSend || queue_.waiting() == 0) {
            // Reached with nothing left to send, so a flush is complete. Until then successful
            // batches follow one another within its window.
            flushUntil_.reset();
            if (stop_) break;
            if (queue_.wantsCompaction()) {
                // A failed compaction is still wanted but not yet due, so the sleep ends at its
                // retry time instead of lasting until a signal.
                changed_.wait_until(lock, nextCompactionAt_);
            } else {
                changed_.wait(lock);
            }
            idle_ = false;
            continue;
        }
        idle_ = false;
        SteadyClock::time_point due = now;
        if (!flushUntil_) {
            bool full = queue_.waiting() >= settings_.batchMaxEvents;
            // With batches of 100, 40 waiting events wait for nextSendAt_ while 100 go at once,
            // but neither goes before retryAt_. A flush skips both times.
            due = std::max(retryAt_, full ? now : nextSendAt_);
            if (now < due) {
                waitingForFull_ = !full && retryAt_ <= now;
                // Looks again after raising the flag: an event queued just before that found it
                // clear, and its wake() sent no signal.
                if (waitingForFull_ && queue_.waiting() >= settings_.batchMaxEvents) {
                    waitingForFull_ = false;
                    continue;
                }
                changed_.wait_until(lock, due);
                waitingForFull_ = false;
                continue;
            }
        }
        attempt(client, lock);
    }
    // The client's hand-over function locks mutex_, so it has to be free when the client is torn
    // down.
    lock.unlock();
    // The client goes here, on its delivery thread: a request still out is
    // cancelled and its events stay queued for the next launch.
}

// Entered and left with the lock held. Sends one batch, waits for its outcome while still serving
// the inbox, flush and stop, then settles the batch and the next send times.
void EventSender::attempt(HttpClient& client, std::unique_lock<std::mutex>& lock) {
    std::optional<SteadyClock::time_point> window = flushUntil_;
    lock.unlock();
    auto batch = queue_.beginBatch(settings_.batchMaxEvents, settings_.batchMaxBytes, makeReport_);
    if (batch.empty()) {
        lock.lock();
        nextSendAt_ = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                               std::chrono::duration<double>(settings_.sendIntervalSeconds));
        return;
    }
    WebPost post;
    post.body = postHogBatchBody(settings_.projectKey, settings_.distinctId, batch,
                                 nowIso_ ? nowIso_() : std::string());
    if (window) {
        double left = std::chrono::duration<double>(*window - SteadyClock::now()).count();
        // A flush that has 0.7 s left gives the request 0.7 s; one already used up still gives
        // 0.05 s, not zero or a negative time.
        post.totalTimeoutSeconds = std::max(left, 0.05);
    }
    auto request = client.post(settings_.url, std::move(post));

    lock.lock();
    bool abandoned = false;
    for (;;) {
        runInbox(lock);
        if (request->isDone()) break;
        auto now = SteadyClock::now();
        if (flushUntil_ && now >= *flushUntil_) flushUntil_.reset();
        // Only stopping abandons a request. When a flush merely runs out, the request goes on and
        // its result is handled as usual.
        if (stop_ && !flushUntil_) {
            abandoned = true;
            break;
        }
        // The client's watchdog ends every request, so this wait ends too.
        if (flushUntil_) {
            changed_.wait_until(lock, *flushUntil_);
        } else {
            changed_.wait(lock);
        }
    }
    auto now = SteadyClock::now();
    nextSendAt_ = now + std::chrono::duration_cast<SteadyClock::duration>(
                            std::chrono::duration<double>(settings_.sendIntervalSeconds));
    lock.unlock();

    std::string error;
    const int status = request->status();
    const bool answered = request->succeeded() && status >= 200 && status < 300;
    bool removed = !abandoned && (answered || refusedForGood(status));
    // Needed on the abandoned path too: until the batch is ended, beginBatch() hands out no other.
    bool written = queue_.endBatch(removed, error);
    lock.lock();
    if (!written) say(engine::LogLevel::Error, "analytics: " + error);
    if (abandoned) return;
    if (answered) {
        ++stats_.batchesAccepted;
        stats_.eventsAccepted += batch.size();
        failuresInARow_ = 0;
        retryAt_ = now;
        if (outage_) say(engine::LogLevel::Log, "analytics: the server takes events again");
        outage_ = false;
        return;
    }
    if (removed) {
        // A refusal is still an answer from the server, so the back-off is cleared and the next
        // batch need not wait for it.
        ++stats_.batchesRefused;
        stats_.eventsRefused += batch.size();
        failuresInARow_ = 0;
        retryAt_ = now;
        say(engine::LogLevel::Error, "analytics: the server refused a batch of " +
                                         plural(batch.size(), "event") + " as malformed (HTTP " +
                                         std::to_string(status) + "); it is dropped");
        return;
    }
    ++stats_.failures;
    ++failuresInARow_;
    double wait = backoffSeconds(failuresInARow_);
    retryAt_ = now + std::chrono::duration_cast<SteadyClock::duration>(
                         std::chrono::duration<double>(wait));
    // A flush is one attempt: a failure ends it.
    flushUntil_.reset();
    // One warning per outage; outage_ stays set through further failures until a batch is
    // accepted.
    if (!outage_) {
        std::string why = request->error().empty() ? "HTTP " + std::to_string(status)
                                                   : request->error();
        say(engine::LogLevel::Warning, "analytics: cannot deliver events (" + why +
                                           "); they stay queued and are sent again later");
    }
    outage_ = true;
}

}  // namespace services
