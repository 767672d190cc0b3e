#pragma once
// Servers on 127.0.0.1 for tests of the web layer: a real HTTP server, a raw
// socket server that sends exactly the bytes it is given, a listener that
// never answers, and a port nobody listens on.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_servers {

inline int listenOnLoopback(int backlog, int* portOut) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, backlog) != 0) {
        ::close(fd);
        throw std::runtime_error("bind or listen failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *portOut = ntohs(addr.sin_port);
    return fd;
}

inline std::string loopbackUrl(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// An HTTP server in its own thread; handlers are set before start().
class HttpServer {
  public:
    httplib::Server server;

    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("no free port");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttpServer() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path) const { return loopbackUrl(port_, path); }

  private:
    int port_ = 0;
    std::thread thread_;
};

// Accepts connections one after another, reads each request's head and
// writes `reply` byte for byte, then closes the connection.
class RawServer {
  public:
    explicit RawServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = listenOnLoopback(8, &port_);
        thread_ = std::thread([this] { run(); });
    }
    ~RawServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const { return loopbackUrl(port_, path); }

  private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int conn = ::accept(fd_, nullptr, nullptr);
            if (conn < 0) continue;
            std::string head;
            char buf[1024];
            while (head.find("\r\n\r\n") == std::string::npos) {
                pollfd c{conn, POLLIN, 0};
                if (::poll(&c, 1, 2000) <= 0) break;
                ssize_t n = ::recv(conn, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            ::send(conn, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            ::close(conn);
        }
    }
    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Listens but never accepts: connecting succeeds and no answer ever comes.
class SilentServer {
  public:
    SilentServer() { fd_ = listenOnLoopback(16, &port_); }
    ~SilentServer() { ::close(fd_); }
    std::string url(const std::string& path) const { return loopbackUrl(port_, path); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port that was free a moment ago: connecting to it is refused.
inline std::string refusedUrl(const std::string& path) {
    int port = 0;
    int fd = listenOnLoopback(1, &port);
    ::close(fd);
    return loopbackUrl(port, path);
}

// The ways a server lets a client down, one per FaultServer.
enum class Fault {
    Refuse,       // nobody listens on the port
    Silent,       // takes the connection and the request, never answers
    Trickle,      // a good answer, one byte a second
    Truncate,     // the head promises more body than comes, then the connection closes
    Status500,
    Status404,
    Status429,
    InvalidJson,  // 200 with a body that is no JSON
    Oversize,     // 200 with a body larger than any cap the tests set (no Content-Length)
};

inline const char* faultName(Fault f) {
    switch (f) {
        case Fault::Refuse: return "Refuse";
        case Fault::Silent: return "Silent";
        case Fault::Trickle: return "Trickle";
        case Fault::Truncate: return "Truncate";
        case Fault::Status500: return "Status500";
        case Fault::Status404: return "Status404";
        case Fault::Status429: return "Status429";
        case Fault::InvalidJson: return "InvalidJson";
        case Fault::Oversize: return "Oversize";
    }
    return "?";
}

// Answers every request, on any path and of any method, with one fault; each
// connection is served on a thread of its own so that a held or trickling
// answer does not keep the next client waiting. `goodBody` is what a healthy
// server would send (the trickle sends it, slowly). Refuse gives a port
// nobody listens on. Stopping closes every connection and joins the threads.
class FaultServer {
  public:
    FaultServer(Fault fault, std::string goodBody, std::size_t oversizeBytes = 64 * 1024)
        : fault_(fault), good_(std::move(goodBody)), oversize_(oversizeBytes) {
        if (fault_ == Fault::Refuse) {
            refused_ = refusedUrl("");
            return;
        }
        fd_ = listenOnLoopback(32, &port_);
        accept_ = std::thread([this] { run(); });
    }
    ~FaultServer() {
        stop_ = true;
        if (accept_.joinable()) accept_.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(connections_);
        }
        for (auto& t : threads) t.join();
        if (fd_ >= 0) ::close(fd_);
    }
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    std::string url(const std::string& path) const {
        return fault_ == Fault::Refuse ? refused_ + path : loopbackUrl(port_, path);
    }
    // Requests whose head (and body) came in whole.
    int requests() const { return requests_.load(); }
    // Their bodies, in the order they came.
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

  private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int conn = ::accept(fd_, nullptr, nullptr);
            if (conn < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, conn] {
                serve(conn);
                ::close(conn);
            });
        }
    }

    // Reads the head and a Content-Length body; false when the client went
    // or the server stops first.
    bool readRequest(int conn) {
        std::string data;
        char buf[4096];
        std::size_t end = std::string::npos;
        std::size_t length = 0;
        while (!stop_) {
            if (end == std::string::npos && (end = data.find("\r\n\r\n")) != std::string::npos) {
                std::string lower;
                for (std::size_t i = 0; i < end; ++i)
                    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(data[i])));
                if (auto at = lower.find("content-length:"); at != std::string::npos)
                    length = std::stoul(lower.substr(at + 15));
            }
            if (end != std::string::npos && data.size() >= end + 4 + length) {
                std::lock_guard lock(mutex_);
                bodies_.push_back(data.substr(end + 4, length));
                return true;
            }
            pollfd c{conn, POLLIN, 0};
            if (::poll(&c, 1, 20) <= 0) continue;
            ssize_t n = ::recv(conn, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<std::size_t>(n));
        }
        return false;
    }

    static bool send(int conn, const std::string& text) {
        return ::send(conn, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

    static std::string answer(int status, const char* reason, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    // Waits `seconds` or until the server stops.
    void pause(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    void serve(int conn) {
        if (!readRequest(conn)) return;
        ++requests_;
        switch (fault_) {
            case Fault::Refuse: return;
            case Fault::Silent:
                while (!stop_) pause(1);
                return;
            case Fault::Trickle: {
                const std::string whole = answer(200, "OK", good_);
                for (char byte : whole) {
                    if (stop_ || !send(conn, std::string(1, byte))) return;
                    pause(1);
                }
                return;
            }
            case Fault::Truncate: {
                std::string whole = answer(200, "OK", good_ + std::string(64, ' '));
                send(conn, whole.substr(0, whole.size() - 64 - good_.size() / 2));
                return;
            }
            case Fault::Status500: send(conn, answer(500, "Internal Server Error", "{}")); return;
            case Fault::Status404: send(conn, answer(404, "Not Found", "{}")); return;
            case Fault::Status429: send(conn, answer(429, "Too Many Requests", "{}")); return;
            case Fault::InvalidJson: send(conn, answer(200, "OK", "{\"version\":6,\"levelIndex\":[2,")); return;
            case Fault::Oversize: {
                if (!send(conn, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"))
                    return;
                const std::string chunk(4096, ' ');
                for (std::size_t sent = 0; sent < oversize_ && !stop_; sent += chunk.size())
                    if (!send(conn, chunk)) return;
                return;
            }
        }
    }

    Fault fault_;
    std::string good_;
    std::size_t oversize_;
    std::string refused_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::vector<std::thread> connections_;
    std::thread accept_;
};

}  // namespace test_servers
