#pragma once
// WebRequests over HTTP(S), GET and POST. Each request runs on its own worker
// thread; a watchdog ends any request that passes its total time-out, whatever the
// worker is stuck in. Outcomes are handed to the delivery poster (for the game,
// the engine's main-thread queue), never run on a worker.

#include <functional>
#include <memory>

#include "platform/engine/core/main_thread.h"
#include "platform/services/web_request.h"

namespace services {

class HttpClient final : public WebRequests {
  public:
    // Hands an action to the delivery thread; must be thread-safe.
    using Poster = std::function<void(std::function<void()>)>;

    HttpClient(Poster deliver, WebRequestSettings settings = {});
    // Delivers on `queue`, which must outlive the client.
    explicit HttpClient(engine::MainThreadQueue& queue, WebRequestSettings settings = {});
    // Ends every request still running: their completions are dropped and
    // their handles read as done with an error. Destroy the client on its
    // delivery thread (or once that thread has stopped), so that no completion
    // is running meanwhile. Waits a moment for the workers; one stuck in a
    // connect or the system resolver is left to finish on its own, touching
    // nothing of ours.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<WebRequest> get(const std::string& url, WebCompletion done = {}) override;
    std::shared_ptr<WebRequest> post(const std::string& url, WebPost post,
                                     WebCompletion done = {}) override;

    const WebRequestSettings& settings() const { return settings_; }

  private:
    struct Job;
    struct Shared;
    // `post` null: a GET.
    std::shared_ptr<WebRequest> start(const std::string& url, const WebPost* post,
                                      WebCompletion done);
    static void work(std::shared_ptr<Shared> shared, std::shared_ptr<Job> job);
    static void watch(std::shared_ptr<Shared> shared);
    WebRequestSettings settings_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace services
