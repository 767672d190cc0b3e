/*
 * Runs each web request on a thread of its own, while one watchdog thread enforces the total
 * time-outs. start() registers a job and launches its worker; the worker or the watchdog,
 * whichever is first, settles the job, and the outcome goes through the poster to the delivery
 * thread. The client, the threads and the posted actions share ownership of one state block, whose
 * mutex guards the job list and the closing flag. Closing the client sets that flag, which
 * silences outcomes still on their way.
 */
#include "platform/services/http_client.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <thread>
#include <vector>

namespace services {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How long the destructor waits for workers to notice they were stopped. A
// stopped read ends at once; a connect or a name lookup cannot be stopped, and
// waiting on one would hold up the game's quit, so such a worker is left to
// finish on its own.
constexpr auto kShutdownWait = std::chrono::milliseconds(25);

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", s);
    return buf;
}

// Splits seconds into whole seconds and microseconds: 1.5 becomes 1500000 microseconds, passed as
// (1, 500000). Anything below a millisecond, zero and negative values included, is raised to 1000
// microseconds.
void setTimeout(double secondsValue, const std::function<void(time_t, time_t)>& set) {
    auto micros = static_cast<long long>(secondsValue * 1e6);
    if (micros < 1000) micros = 1000;
    set(static_cast<time_t>(micros / 1000000), static_cast<time_t>(micros % 1000000));
}

}  // namespace

struct HttpClient::Job {
    std::shared_ptr<WebRequest> request;
    WebCompletion done;
    WebAddress address;
    bool isPost = false;
    WebPost post;
    double totalTimeoutSeconds = 0;
    SteadyClock::time_point deadline;
    // Guarded by Shared::mutex.
    std::shared_ptr<httplib::Client> active;
    bool settled = false;
    bool workerFinished = false;
    // Read by the worker's callbacks without the lock.
    std::atomic<bool> expired{false};
    std::thread thread;
};

// Held through shared_ptr by the client and by every thread, so a detached thread still finds its
// mutex and settings after the client is gone.
struct HttpClient::Shared {
    Poster deliver;
    WebRequestSettings settings;
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    bool watchdogFinished = false;
    std::vector<std::shared_ptr<Job>> jobs;
    std::thread watchdog;

    // With the lock held: hands the outcome to the delivery thread, once.
    void settleLocked(const std::shared_ptr<Shared>& self, const std::shared_ptr<Job>& job,
                      int status, std::string body, std::string error) {
        // The first outcome wins: once the watchdog has reported a time-out, the result the worker
        // brings later is ignored.
        if (job->settled || closed) return;
        job->settled = true;
        // Called with the mutex held, so the poster must only queue the action. Running it at once
        // would lock the same mutex again on this thread.
        deliver([self, job, status, body = std::move(body), error = std::move(error)]() mutable {
            {
                std::lock_guard lock(self->mutex);
                // Checked again on the delivery thread, because the client may have been destroyed
                // between posting and running.
                if (self->closed) return;
            }
            // The lock is released by now, so a completion may start another request, which needs
            // the mutex.
            job->request->finish(status, std::move(body), std::move(error));
            if (job->done) job->done(*job->request);
        });
    }
};

HttpClient::HttpClient(Poster deliver, WebRequestSettings settings)
    : settings_(settings), shared_(std::make_shared<Shared>()) {
    shared_->deliver = std::move(deliver);
    shared_->settings = settings;
}

HttpClient::HttpClient(engine::MainThreadQueue& queue, WebRequestSettings settings)
    : HttpClient([&queue](std::function<void()> action) { queue.post(std::move(action)); },
                 settings) {}

HttpClient::~HttpClient() {
    std::vector<std::shared_ptr<Job>> jobs;
    std::thread watchdog;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        jobs = shared_->jobs;
        // Moved out so that the wait below can release the lock while this function alone owns the
        // thread handle.
        watchdog = std::move(shared_->watchdog);
    }
    // The watchdog wakes, stops every open connection and leaves.
    shared_->changed.notify_all();
    for (auto& job : jobs) {
        // Finished directly, because settleLocked() does nothing once `closed` is set; the
        // completions are not called.
        job->request->finish(0, "", "cancelled: the web client was shut down");
    }
    std::unique_lock lock(shared_->mutex);
    auto until = SteadyClock::now() + kShutdownWait;
    shared_->changed.wait_until(lock, until, [&] {
        if (watchdog.joinable() && !shared_->watchdogFinished) return false;
        for (auto& job : jobs)
            if (!job->workerFinished) return false;
        return true;
    });
    // The flags are copied under the lock, so each choice between join and detach below rests on
    // one consistent snapshot. A thread flagged as finished has only to return, which keeps its
    // join short.
    bool watchdogDone = shared_->watchdogFinished;
    std::vector<bool> finished;
    for (auto& job : jobs) finished.push_back(job->workerFinished);
    lock.unlock();
    // Threads only hold the shared state and their own job, so one still stuck
    // (a slow name lookup) may safely run on after we are gone.
    if (watchdog.joinable()) watchdogDone ? watchdog.join() : watchdog.detach();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i]->thread.joinable()) continue;
        finished[i] ? jobs[i]->thread.join() : jobs[i]->thread.detach();
    }
}

std::shared_ptr<WebRequest> HttpClient::get(const std::string& url, WebCompletion done) {
    return start(url, nullptr, std::move(done));
}

std::shared_ptr<WebRequest> HttpClient::post(const std::string& url, WebPost post,
                                             WebCompletion done) {
    return start(url, &post, std::move(done));
}

std::shared_ptr<WebRequest> HttpClient::start(const std::string& url, const WebPost* post,
                                              WebCompletion done) {
    auto request = std::make_shared<WebRequest>(url);
    auto job = std::make_shared<Job>();
    job->request = request;
    job->done = std::move(done);
    job->totalTimeoutSeconds = settings_.totalTimeoutSeconds;
    if (post) {
        job->isPost = true;
        job->post = *post;
        if (post->totalTimeoutSeconds > 0) job->totalTimeoutSeconds = post->totalTimeoutSeconds;
    }
    std::string error;
    auto address = parseWebAddress(url, error);
    std::lock_guard lock(shared_->mutex);
    if (!address) {
        // Delivered like any other outcome, never inside get() itself.
        shared_->settleLocked(shared_, job, 0, "", error);
        // The job never enters the list and gets no worker; the posted action alone keeps it alive
        // until delivery.
        return request;
    }
    job->address = *address;
    // Counted from here, before the worker exists, so name lookup, connecting and redirects all
    // use up the same total.
    job->deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(job->totalTimeoutSeconds));
    // Finished jobs are dropped here, on the caller's thread, where joining is cheap.
    std::erase_if(shared_->jobs, [](const std::shared_ptr<Job>& j) {
        if (!j->workerFinished) return false;
        // work() sets the flag in its last locked section, so a flagged worker no longer needs the
        // mutex and joining it with the lock held cannot deadlock.
        if (j->thread.joinable()) j->thread.join();
        return true;
    });
    shared_->jobs.push_back(job);
    // Started with the first request that has a valid address and then kept for the life of the
    // client.
    if (!shared_->watchdog.joinable()) {
        shared_->watchdog = std::thread(&HttpClient::watch, shared_);
    }
    job->thread = std::thread(&HttpClient::work, shared_, job);
    // The watchdog may be asleep until a later deadline. If it waits for one 30 s away and this
    // job has 5 s, it must wake to pick the nearer one.
    shared_->changed.notify_all();
    return request;
}

void HttpClient::watch(std::shared_ptr<Shared> shared) {
    std::unique_lock lock(shared->mutex);
    while (!shared->closed) {
        auto next = SteadyClock::time_point::max();
        for (auto& job : shared->jobs)
            if (!job->settled && job->deadline < next) next = job->deadline;
        // No unsettled job is left, so there is no deadline to wait for; a new request or the
        // shutdown wakes the thread.
        if (next == SteadyClock::time_point::max()) {
            shared->changed.wait(lock);
        } else {
            shared->changed.wait_until(lock, next);
        }
        if (shared->closed) break;
        auto now = SteadyClock::now();
        std::vector<std::shared_ptr<httplib::Client>> toStop;
        for (auto& job : shared->jobs) {
            if (job->settled || job->deadline > now) continue;
            // Set before the connection is stopped, so the worker's callbacks give up and its
            // error check sees a time-out rather than a broken read.
            job->expired = true;
            shared->settleLocked(shared, job, 0, "",
                                 "timed out after " + seconds(job->totalTimeoutSeconds));
            // Null when the worker has not published its client yet; that worker will find the job
            // settled and skip the request. The copied pointer keeps the client alive while it is
            // stopped without the lock.
            if (job->active) toStop.push_back(job->active);
        }
        // stop() may wait for a connect in progress: never with our lock held.
        lock.unlock();
        for (auto& client : toStop) client->stop();
        lock.lock();
    }
    std::vector<std::shared_ptr<httplib::Client>> toStop;
    for (auto& job : shared->jobs)
        if (job->active) toStop.push_back(job->active);
    lock.unlock();
    for (auto& client : toStop) client->stop();
    lock.lock();
    // Set only after the connections have been stopped, since the destructor takes it as leave to
    // join this thread.
    shared->watchdogFinished = true;
    shared->changed.notify_all();
}

void HttpClient::work(std::shared_ptr<Shared> shared, std::shared_ptr<Job> job) {
    const WebRequestSettings& settings = shared->settings;
    const WebAddress& address = job->address;
    std::string base = (address.secure ? "https://" : "http://") + address.host + ":" +
                       std::to_string(address.port);
    auto client = std::make_shared<httplib::Client>(base);
    setTimeout(settings.connectTimeoutSeconds,
               [&](time_t s, time_t us) { client->set_connection_timeout(s, us); });
    // A little past the total, so that a silent server is reported by the
    // watchdog as a time-out and an early read error always means a cut.
    setTimeout(job->totalTimeoutSeconds + 1,
               [&](time_t s, time_t us) { client->set_read_timeout(s, us); });
    setTimeout(job->totalTimeoutSeconds,
               [&](time_t s, time_t us) { client->set_write_timeout(s, us); });
    client->set_follow_location(true);
    {
        std::lock_guard lock(shared->mutex);
        // Publishing the client and checking for an earlier end happen under one lock, so the
        // watchdog either sees the client to stop or this worker sees that it must not begin.
        if (!shared->closed && !job->settled) job->active = client;
    }
    // Readable without the lock because only this worker ever changes `active`; the watchdog just
    // copies it.
    if (job->active) {
        std::string body;
        int httpStatus = 0;
        bool overCap = false;
        const std::size_t cap = settings.maxBodyBytes;
        httplib::ResponseHandler onHead = [&](const httplib::Response& response) {
            httpStatus = response.status;
            // Returning false cancels the transfer, and the result then carries an error instead
            // of a response, which is why the status was saved first.
            if (response.status >= 400) return false;
            if (response.has_header("Content-Length")) {
                auto declared = response.get_header_value<uint64_t>("Content-Length");
                if (declared > cap) {
                    overCap = true;
                    return false;
                }
                // Reserved only after the check against the cap, so a huge declared length cannot
                // cause a huge allocation.
                body.reserve(static_cast<std::size_t>(declared));
            }
            return !job->expired.load();
        };
        auto onData = [&](const char* data, std::size_t length) {
            // Also covers answers that declare no length. With a cap of 1000 and 900 bytes held,
            // 100 more are accepted and 101 end the transfer.
            if (body.size() + length > cap) {
                overCap = true;
                return false;
            }
            body.append(data, length);
            return !job->expired.load();
        };
        httplib::Result result = [&] {
            if (!job->isPost) return client->Get(address.target, onHead, onData);
            httplib::Request req;
            req.method = "POST";
            req.path = address.target;
            req.body = job->post.body;
            req.set_header("Content-Type", job->post.contentType);
            req.response_handler = onHead;
            // Drops the offset and total length so that GET and POST share onData and its limits.
            req.content_receiver = [&](const char* data, std::size_t length, uint64_t,
                                       uint64_t) { return onData(data, length); };
            return client->send(req);
        }();
        std::string error;
        int status = result ? result->status : httpStatus;
        std::string where = address.host + ":" + std::to_string(address.port);
        // The causes this code knows come before the library's error: a callback that returned
        // false also leaves `result` without a response, and would otherwise be reported as a
        // general request failure.
        if (overCap) {
            error = "the answer is larger than the limit of " + std::to_string(cap) + " bytes";
        } else if (httpStatus >= 400) {
            error = "HTTP error " + std::to_string(httpStatus);
        } else if (job->expired) {
            error = "timed out after " + seconds(job->totalTimeoutSeconds);
        } else if (!result) {
            switch (result.error()) {
                case httplib::Error::Connection:
                    error = "cannot connect to " + where;
                    break;
                case httplib::Error::ConnectionTimeout:
                    error = "connecting to " + where + " timed out after " +
                            seconds(settings.connectTimeoutSeconds);
                    break;
                case httplib::Error::Read:
                    error = "the connection to " + where + " closed before the whole answer came";
                    break;
                case httplib::Error::SSLConnection:
                case httplib::Error::SSLLoadingCerts:
                case httplib::Error::SSLServerVerification:
                    error = "secure connection to " + where +
                            " failed: " + httplib::to_string(result.error());
                    break;
                default:
                    error =
                        "request to " + where + " failed: " + httplib::to_string(result.error());
                    break;
            }
        } else if (status >= 400) {
            error = "HTTP error " + std::to_string(status);
        }
        std::lock_guard lock(shared->mutex);
        // Cleared under the lock, so from here on the watchdog no longer picks up this client.
        job->active.reset();
        if (error.empty()) {
            shared->settleLocked(shared, job, status, std::move(body), "");
        } else {
            // A failed request delivers no partial body, though its HTTP status is passed on if
            // one was received.
            shared->settleLocked(shared, job, status, "", std::move(error));
        }
    }
    std::lock_guard lock(shared->mutex);
    // Reached also when the request was skipped, since start() and the destructor join only
    // workers flagged here. The guard above has already released the mutex, which cannot be locked
    // twice by one thread.
    job->workerFinished = true;
    shared->changed.notify_all();
}

}  // namespace services
