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
#include <stdexcept>
#include <string>
#include <thread>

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

}  // namespace test_servers
