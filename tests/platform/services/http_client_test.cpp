/*
 * Exercises HttpClient against loopback servers that answer, fail, cut off or stay silent. A
 * request does its work away from the test's thread and posts its completion to a MainThreadQueue,
 * so callbacks run and requests finish only when the test drains that queue; destroying the client
 * is the one other way a request ends. The tests check the text of each failure, that a completion
 * comes exactly once, and that none comes after the client is gone.
 */
#include "platform/services/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "local_server.h"
#include "platform/engine/core/main_thread.h"

using services::HttpClient;
using services::WebRequest;
using services::WebRequestSettings;

namespace {

// Limits small enough to hit quickly. The 0.4 s and the 64 bytes turn up again in the expected
// error texts, so a change here must be made there too.
WebRequestSettings quick() {
    WebRequestSettings s;
    s.connectTimeoutSeconds = 1;
    s.totalTimeoutSeconds = 0.4;
    s.maxBodyBytes = 64;
    return s;
}

// Drains the queue until `request` is done or a generous bound passes.
bool drainUntilDone(engine::MainThreadQueue& queue, const WebRequest& request) {
    // Far above the 0.4 s time-out, so this bound matters only when a completion never arrives.
    // The caller has to check the result.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request.isDone() && std::chrono::steady_clock::now() < until) {
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return request.isDone();
}

class HttpClientTest : public testing::Test {
  protected:
    // The client is built on this queue, so the queue is declared first: it is constructed before
    // the client and destroyed after it.
    engine::MainThreadQueue queue;
    HttpClient client{queue, quick()};
};

TEST_F(HttpClientTest, DeliversTheBodyOnTheQueueThread) {
    test_servers::HttpServer server;
    server.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hi there", "text/plain");
    });
    server.start();
    int calls = 0;
    std::thread::id ranOn;
    auto request = client.get(server.url("/hello"), [&](const WebRequest& r) {
        ++calls;
        ranOn = std::this_thread::get_id();
        EXPECT_TRUE(r.succeeded());
    });
    // Nothing is delivered behind the caller's back: only a drain runs completions.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(drainUntilDone(queue, *request));
    EXPECT_EQ(calls, 1);
    // Equal thread ids show that the completion ran inside drain(), not on a worker.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), "hi there");
    EXPECT_EQ(request->error(), "");
}

TEST_F(HttpClientTest, FailuresEndWithAnErrorText) {
    test_servers::HttpServer server;
    server.server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("boom", "text/plain");
    });
    server.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        // One byte over the limit of 64, with the size announced in Content-Length.
        res.set_content(std::string(65, 'x'), "text/plain");
    });
    server.server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        // A chunked answer announces no length, so the limit can only be met by counting what
        // arrives: 10 writes of 10 bytes make 100, past the 64.
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            for (int i = 0; i < 10; ++i) sink.write("0123456789", 10);
            sink.done();
            return true;
        });
    });
    server.start();
    // The head promises 40 bytes but only the 5 of {"a": follow before the connection closes.
    test_servers::RawServer truncated(
        "HTTP/1.1 200 OK\r\nContent-Length: 40\r\nContent-Type: text/plain\r\n\r\n{\"a\":");
    test_servers::SilentServer silent;

    // Each address is paired with a part of the error it must give. "/missing" has no handler, so
    // the server itself answers 404; the last two are refused for the address alone.
    const std::pair<std::string, std::string> cases[] = {
        {test_servers::refusedUrl("/"), "cannot connect to 127.0.0.1:"},
        {server.url("/fail"), "HTTP error 500"},
        {server.url("/missing"), "HTTP error 404"},
        {server.url("/big"), "larger than the limit of 64 bytes"},
        {server.url("/big-chunked"), "larger than the limit of 64 bytes"},
        {truncated.url("/"), "closed before the whole answer came"},
        {silent.url("/"), "timed out after 0.4 s"},
        {"ftp://127.0.0.1/x", "only http and https"},
        {"", "no address given"},
    };
    for (const auto& [url, expected] : cases) {
        int calls = 0;
        auto request = client.get(url, [&](const WebRequest&) { ++calls; });
        ASSERT_TRUE(drainUntilDone(queue, *request)) << url;
        EXPECT_FALSE(request->succeeded()) << url;
        // Even "/fail", which sends the body "boom", leaves the text empty: a failed request
        // exposes no body.
        EXPECT_EQ(request->text(), "") << url;
        EXPECT_NE(request->error().find(expected), std::string::npos)
            << url << " gave: " << request->error();
        // A late worker after the watchdog's time-out must not deliver twice.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.drain();
        EXPECT_EQ(calls, 1) << url;
    }
}

TEST_F(HttpClientTest, PostSendsItsBodyAndReadsTheAnswer) {
    test_servers::HttpServer server;
    // The handler fills these on the server's thread. They are read only after the request is
    // done, when the handler has already returned its answer.
    std::string got, type;
    server.server.Post("/batch", [&](const httplib::Request& req, httplib::Response& res) {
        got = req.body;
        type = req.get_header_value("Content-Type");
        res.set_content("{\"status\":1}", "application/json");
    });
    server.server.Post("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    server.start();
    auto ok = client.post(server.url("/batch"), {"{\"batch\":[]}", "application/json"});
    ASSERT_TRUE(drainUntilDone(queue, *ok));
    EXPECT_TRUE(ok->succeeded()) << ok->error();
    EXPECT_EQ(ok->status(), 200);
    EXPECT_EQ(ok->text(), "{\"status\":1}");
    EXPECT_EQ(got, "{\"batch\":[]}");
    EXPECT_EQ(type, "application/json");
    // Content type and time-out may be left out of the post, as here.
    auto failed = client.post(server.url("/fail"), {"{}"});
    ASSERT_TRUE(drainUntilDone(queue, *failed));
    EXPECT_FALSE(failed->succeeded());
    EXPECT_EQ(failed->status(), 503);
    EXPECT_EQ(failed->error(), "HTTP error 503");
}

TEST(HttpClientPost, ItsOwnTimeOutOverridesTheClients) {
    test_servers::SilentServer silent;
    engine::MainThreadQueue queue;
    WebRequestSettings slow;
    // Long enough that ending within 3 seconds can only come from the post's own 0.2 s.
    slow.totalTimeoutSeconds = 30;
    HttpClient client(queue, slow);
    auto started = std::chrono::steady_clock::now();
    auto request = client.post(silent.url("/"), {"{}", "application/json", 0.2});
    ASSERT_TRUE(drainUntilDone(queue, *request));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    // The message quotes the time-out that applied, not the client's.
    EXPECT_EQ(request->error(), "timed out after 0.2 s");
}

TEST_F(HttpClientTest, RejectedAddressIsStillDeliveredLater) {
    bool called = false;
    auto request = client.get("gopher://x", [&](const WebRequest&) { called = true; });
    EXPECT_FALSE(called);  // never re-entrant from inside get()
    // One drain is enough, without waiting: an address refused up front involves no worker, and
    // its completion is already in the queue.
    queue.drain();
    EXPECT_TRUE(called);
    EXPECT_TRUE(request->isDone());
}

TEST(HttpClientShutdown, DestroyingWithARequestInFlightDropsItsCompletion) {
    test_servers::SilentServer silent;
    engine::MainThreadQueue queue;
    WebRequestSettings slow;
    slow.totalTimeoutSeconds = 30;
    bool called = false;
    // Held outside the block so that the request can still be inspected after its client is
    // destroyed.
    std::shared_ptr<WebRequest> request;
    auto started = std::chrono::steady_clock::now();
    {
        HttpClient client(queue, slow);
        request = client.get(silent.url("/"), [&](const WebRequest&) { called = true; });
        // Gives the request time to be under way, so that the destructor meets a connection
        // waiting for an answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Well under the 30 s time-out, so the destructor must break off the wait instead of sitting
    // it out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(request->isDone());
    EXPECT_NE(request->error().find("shut down"), std::string::npos);
    queue.drain();  // anything posted before the shutdown must find nothing to call
    EXPECT_FALSE(called);
}

TEST(HttpClientShutdown, CompletionPostedBeforeDestructionIsDropped) {
    test_servers::HttpServer server;
    server.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("x", "text/plain");
    });
    server.start();
    engine::MainThreadQueue queue;
    bool called = false;
    {
        HttpClient client(queue, quick());
        client.get(server.url("/"), [&](const WebRequest&) { called = true; });
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits without draining: the completion has to be in the queue, not yet run, when the
        // client is destroyed.
        while (queue.pending() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(queue.pending(), 1u);
    }
    // The posted entry outlives the client in the queue, so draining it must neither touch the
    // client nor call back.
    queue.drain();
    EXPECT_FALSE(called);
}

}  // namespace
