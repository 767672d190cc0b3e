#pragma once
// Web requests: an asynchronous GET or POST whose outcome is delivered on the
// thread its client was made for (normally the engine's main thread). Game
// code talks to the WebRequests interface; HttpClient is the real
// implementation.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/core/routine.h"

namespace services {

struct WebRequestSettings {
    double connectTimeoutSeconds = 5;  // to open the connection
    double totalTimeoutSeconds = 15;   // from the start of the request to the last byte
    std::size_t maxBodyBytes = 1 << 20;
};

// One request. Its outcome is set once, on the delivery thread, just before
// the completion runs; routines may co_await it.
class WebRequest final : public engine::AsyncOperation {
  public:
    explicit WebRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool isDone() const override;
    // Done and without error.
    bool succeeded() const;
    // HTTP status of the answer; 0 when no answer came.
    int status() const;
    // The body of a successful answer.
    std::string text() const;
    // What went wrong, for the log; empty on success.
    std::string error() const;

    // Client use: sets the outcome (only the first call counts).
    void finish(int status, std::string body, std::string error);

  private:
    const std::string url_;
    mutable std::mutex mutex_;
    bool done_ = false;
    int status_ = 0;
    std::string body_;
    std::string error_;
};

using WebCompletion = std::function<void(const WebRequest&)>;

// What a POST sends.
struct WebPost {
    std::string body;
    std::string contentType = "application/json";
    // Seconds the whole request may take; 0: the client's total time-out.
    double totalTimeoutSeconds = 0;
};

class WebRequests {
  public:
    virtual ~WebRequests() = default;
    // Starts a GET of `url` and returns at once. `done` runs exactly once, on
    // the delivery thread, when the request ends, unless the client is
    // destroyed first (the request then reads as done with an error, and
    // `done` is dropped). Only http and https addresses are accepted.
    virtual std::shared_ptr<WebRequest> get(const std::string& url, WebCompletion done = {}) = 0;
    // Starts a POST of `post.body` to `url`; otherwise as get(): an answer of
    // 400 or above is an error, and the body of any other is the request's text.
    virtual std::shared_ptr<WebRequest> post(const std::string& url, WebPost post,
                                             WebCompletion done = {}) = 0;
};

// A web address split for a request.
struct WebAddress {
    bool secure = false;  // https
    std::string host;     // IPv6 literals keep their brackets
    int port = 0;
    std::string target;  // path and query, at least "/"
};

// Splits an http or https address; anything else sets `error` and gives nullopt.
std::optional<WebAddress> parseWebAddress(const std::string& url, std::string& error);

}  // namespace services
