/*
 * One background thread accepts connections and serves them one at a time, while test threads
 * script replies and read the results through the public methods. A single mutex guards the
 * script, the listening socket and everything recorded, and a condition variable wakes waiting
 * tests when something is added. Requests are recorded before they are answered, so once a client
 * has its reply the test can already see the request.
 */
#pragma once
// A batch-capture server on 127.0.0.1 for tests of the analytics sender. It
// reads each POST whole, keeps what it got, and answers as it is told, one
// reply per request in order (then 200): a status, a cut answer, silence or a
// closed connection. It can go down (connections refused) and come back on
// the same port. Events it answers 200 to are "accepted"; like a server that
// de-duplicates, it counts them by "uuid".

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_servers {

class CaptureServer {
public:
    // Accept and Truncate both count the batch's events as accepted. Status, Silent and Close
    // record the body but accept nothing, even when the scripted status is 200.
    enum class Reply { Accept, Status, Truncate, Silent, Close };
    struct Step {
        Reply reply = Reply::Accept;
        int status = 200;
    };
    static Step accept() { return {}; }
    static Step status(int code) { return {Reply::Status, code}; }
    static Step truncate() { return {Reply::Truncate, 200}; }
    static Step silent() { return {Reply::Silent, 0}; }
    static Step close() { return {Reply::Close, 0}; }

    // Port 0 lets the system pick a free port. Listening comes before the thread starts, so url()
    // is valid as soon as the constructor returns.
    CaptureServer() {
        listen(0);
        thread_ = std::thread([this] { run(); });
    }
    // The thread must be joined before the sockets are closed, since it may still be using them.
    // Idle, it sees stop_ within about 10 ms; in the middle of a request it may first wait up to 2
    // seconds for data.
    ~CaptureServer() {
        stop_ = true;
        thread_.join();
        std::lock_guard lock(mutex_);
        if (fd_ >= 0) ::close(fd_);
        for (int held : held_) ::close(held);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/batch/"; }

    // Replies for the next requests, in order.
    void script(std::vector<Step> steps) {
        std::lock_guard lock(mutex_);
        // Steps are added behind those not used yet; they do not replace them.
        for (auto& s : steps) script_.push_back(s);
    }
    // Stops listening: connecting is refused until comeUp().
    void goDown() {
        std::lock_guard lock(mutex_);
        if (fd_ >= 0) ::close(fd_);
        // Tells run() to idle. Closing and clearing under one lock keeps the thread from picking
        // up the descriptor in between.
        fd_ = -1;
    }
    void comeUp() {
        std::lock_guard lock(mutex_);
        // Takes the same port again, so a URL handed out earlier stays valid. Does nothing when
        // already listening.
        if (fd_ < 0) listen(port_);
    }

    // Every request body, parsed (a body that is no JSON is kept as null).
    std::vector<nlohmann::json> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> contentTypes() const {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }
    std::size_t requests() const {
        std::lock_guard lock(mutex_);
        return bodies_.size();
    }
    // Times each accepted uuid came in an accepted batch.
    std::map<std::string, int> accepted() const {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    // The accepted events, first arrival of each uuid, in arrival order.
    std::vector<nlohmann::json> acceptedEvents() const {
        std::lock_guard lock(mutex_);
        return acceptedEvents_;
    }
    // Waits until `count` distinct uuids were accepted or `seconds` pass.
    bool waitForAccepted(std::size_t count, double seconds = 10) const {
        // A unique_lock, because wait_for() releases the mutex while it sleeps so that the server
        // thread can record. At the timeout it returns whether the count has been reached by then.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return accepted_.size() >= count; });
    }
    // Counts requests whatever their reply, so it also works for refused or unanswered batches.
    bool waitForRequests(std::size_t count, double seconds = 10) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return bodies_.size() >= count; });
    }

private:
    // Needs mutex_ held once the thread is running, as it sets fd_ and port_. Throws when the port
    // cannot be had, closing the new socket first.
    void listen(int port) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) throw std::runtime_error("socket failed");
        // Lets comeUp() bind the old port while earlier connections still linger in TIME_WAIT.
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd, 16) != 0) {
            ::close(fd);
            throw std::runtime_error("bind or listen failed");
        }
        // Reads back the port actually bound, which is the only way to learn it when 0 was asked
        // for.
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        fd_ = fd;
    }

    // Reads one request; false when the connection ended first.
    static bool readRequest(int conn, std::string& head, std::string& body) {
        std::string data;
        char buf[4096];
        // Adds the next chunk to `data`. False on a 2-second silence, an error or a closed
        // connection, so a stalled client cannot hold the server thread for good.
        auto more = [&] {
            pollfd p{conn, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return false;
            ssize_t n = ::recv(conn, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<std::size_t>(n));
            return true;
        };
        std::size_t end;
        // The header may arrive in pieces, even split inside the blank line, so the search runs
        // over everything received so far.
        while ((end = data.find("\r\n\r\n")) == std::string::npos)
            if (!more()) return false;
        head = data.substr(0, end);
        std::size_t length = 0;
        std::string lower;
        // Header names ignore case. The lowered copy is as long as the original, so a position
        // found in it is valid in `head`; 15 is the length of "content-length:".
        for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (auto at = lower.find("content-length:"); at != std::string::npos)
            length = std::stoul(head.substr(at + 15));
        // The 4 is the blank line's "\r\n\r\n". With a 100-byte head and a length of 50 it reads
        // on until 154 bytes are there. Without a length header the body is taken as empty.
        while (data.size() < end + 4 + length)
            if (!more()) return false;
        body = data.substr(end + 4, length);
        return true;
    }

    // MSG_NOSIGNAL makes writing to a client that has hung up an ordinary error; otherwise SIGPIPE
    // would end the test process.
    static void send(int conn, const std::string& text) {
        ::send(conn, text.data(), text.size(), MSG_NOSIGNAL);
    }

    // Owns `conn` and closes it on each way out except Silent, which hands it to held_.
    void serve(int conn) {
        std::string head, body;
        if (!readRequest(conn, head, body)) {
            ::close(conn);
            return;
        }
        // The default step accepts with 200, which is what requests get once the script has run
        // out.
        Step step;
        {
            std::lock_guard lock(mutex_);
            if (!script_.empty()) {
                step = script_.front();
                script_.pop_front();
            }
            // With exceptions off, bad JSON gives a discarded value. A throw here would leave the
            // thread's function and terminate the process.
            nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
            bodies_.push_back(parsed.is_discarded() ? nlohmann::json() : parsed);
            std::string type;
            std::string lower;
            for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // When this is the last header no line end follows it, and the oversized count simply
            // makes substr() run to the end of the head.
            if (auto at = lower.find("content-type:"); at != std::string::npos)
                type = head.substr(at + 13, head.find("\r\n", at) - at - 13);
            while (!type.empty() && type.front() == ' ') type.erase(0, 1);
            contentTypes_.push_back(type);
            if (step.reply == Reply::Accept && parsed.is_object() && parsed.contains("batch")) {
                for (const auto& e : parsed["batch"]) {
                    // Events without a uuid share the empty key, so together they count as one.
                    std::string uuid = e.value("uuid", "");
                    // The old count is 0 only at the first arrival: a resent event raises the
                    // count but is not stored twice.
                    if (accepted_[uuid]++ == 0) acceptedEvents_.push_back(e);
                }
            }
        }
        changed_.notify_all();
        switch (step.reply) {
            case Reply::Accept:
                // The length 12 is that of the body {"status":1}. One connection carries one
                // request, so the client is told not to reuse it.
                send(conn,
                     "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 12\r\n"
                     "Connection: close\r\n\r\n{\"status\":1}");
                break;
            case Reply::Status:
                send(conn, "HTTP/1.1 " + std::to_string(step.status) +
                               " Nope\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
                break;
            case Reply::Truncate:
                // The server took the batch, but the answer is cut short.
                {
                    std::lock_guard lock(mutex_);
                    // Still this request's body, although the lock was released in between: only
                    // this thread appends, and it serves one request at a time.
                    nlohmann::json parsed = bodies_.back();
                    if (parsed.is_object() && parsed.contains("batch"))
                        for (const auto& e : parsed["batch"]) {
                            std::string uuid = e.value("uuid", "");
                            if (accepted_[uuid]++ == 0) acceptedEvents_.push_back(e);
                        }
                }
                changed_.notify_all();
                // Promises 40 bytes but sends 5 before the connection closes, so the client sees a
                // 200 whose body breaks off.
                send(conn, "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"sta");
                break;
            case Reply::Silent: {
                // Returns without closing, so the client gets neither an answer nor an end of
                // connection and has to run into its own timeout.
                std::lock_guard lock(mutex_);
                held_.push_back(conn);
                return;
            }
            case Reply::Close:
                break;
        }
        ::close(conn);
    }

    void run() {
        while (!stop_) {
            int fd;
            {
                std::lock_guard lock(mutex_);
                // Copies the descriptor so that the poll below runs without the lock and tests are
                // not held up by it.
                fd = fd_;
            }
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            pollfd p{fd, POLLIN, 0};
            // The short timeout is what lets the loop notice stop_ and a changed fd_ soon.
            if (::poll(&p, 1, 10) <= 0) continue;
            int conn;
            {
                std::lock_guard lock(mutex_);
                // goDown() may have closed the socket during the poll. Checking and accepting
                // under one lock keeps a closed descriptor from being used.
                if (fd_ != fd) continue;
                conn = ::accept(fd, nullptr, nullptr);
            }
            if (conn >= 0) serve(conn);
        }
    }

    // Mutable, like the condition variable, so that the const readers can lock and wait.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int fd_ = -1;
    int port_ = 0;
    std::deque<Step> script_;
    std::vector<nlohmann::json> bodies_;
    std::vector<std::string> contentTypes_;
    std::map<std::string, int> accepted_;
    std::vector<nlohmann::json> acceptedEvents_;
    // Unanswered connections, kept open until the destructor closes them.
    std::vector<int> held_;
    // Atomic because the destructor sets it without taking the mutex.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace test_servers
