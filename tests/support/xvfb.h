#pragma once
// An X server of our own for tests that open windows: Xvfb on a free display,
// started and stopped by the test.

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::optional<std::string> findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

inline bool acceptsConnections(int display) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "/tmp/.X11-unix/X%d", display);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// A few requests of the X protocol, spoken over the server's socket, so that
// a test can see what the server itself shows (a window's real place and size,
// the colour of a screen pixel) rather than what SDL believes. Needs no X
// library; the server must accept clients without authorisation, as ours does.
class XProtocolClient {
  public:
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };

    XProtocolClient() = default;
    XProtocolClient(const XProtocolClient&) = delete;
    XProtocolClient& operator=(const XProtocolClient&) = delete;
    ~XProtocolClient() {
        if (fd_ >= 0) ::close(fd_);
    }

    // `display` as in DISPLAY (":3").
    bool connect(const std::string& display, std::string& error) {
        int number = std::atoi(display.c_str() + (display.empty() ? 0 : 1));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "/tmp/.X11-unix/X%d", number);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            error = "cannot connect to " + display;
            return false;
        }
        // Little-endian, protocol 11.0, no authorisation.
        const std::uint8_t hello[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::vector<std::uint8_t> head(8);
        if (!send(hello, sizeof hello) || !receive(head.data(), head.size()) || head[0] != 1) {
            error = "the X server refused the connection";
            return false;
        }
        std::vector<std::uint8_t> setup(static_cast<std::size_t>(u16(&head[6])) * 4);
        if (!receive(setup.data(), setup.size()) || setup.size() < 32) {
            error = "the X server's greeting was cut short";
            return false;
        }
        // After the fixed part come the vendor's name and the pixmap formats,
        // then the first screen, which begins with its root window.
        std::size_t vendor = u16(&setup[16]), formats = setup[21];
        std::size_t at = 32 + ((vendor + 3) / 4) * 4 + formats * 8;
        if (setup.size() < at + 4) {
            error = "the X server names no screen";
            return false;
        }
        root_ = u32(&setup[at]);
        return true;
    }

    std::uint32_t root() const { return root_; }

    // Where the server has the window, relative to its parent (the root when
    // no window manager has adopted it).
    std::optional<Geometry> geometry(std::uint32_t window) {
        std::array<std::uint8_t, 8> request{14, 0, 2, 0};
        put32(&request[4], window);
        std::array<std::uint8_t, 32> reply{};
        if (!send(request.data(), request.size()) || !receive(reply.data(), reply.size()) || reply[0] != 1)
            return std::nullopt;
        return Geometry{static_cast<std::int16_t>(u16(&reply[12])), static_cast<std::int16_t>(u16(&reply[14])),
                        u16(&reply[16]), u16(&reply[18])};
    }

    // The colour the screen shows at (x, y), as 0xRRGGBB (a 24-bit screen).
    std::optional<std::uint32_t> screenPixel(int x, int y) {
        std::array<std::uint8_t, 20> request{73, 2, 5, 0};  // GetImage, ZPixmap
        put32(&request[4], root_);
        put16(&request[8], static_cast<std::uint16_t>(x));
        put16(&request[10], static_cast<std::uint16_t>(y));
        put16(&request[12], 1);
        put16(&request[14], 1);
        put32(&request[16], 0xFFFFFFFFu);
        std::array<std::uint8_t, 32> reply{};
        if (!send(request.data(), request.size()) || !receive(reply.data(), reply.size()) || reply[0] != 1)
            return std::nullopt;
        std::vector<std::uint8_t> data(static_cast<std::size_t>(u32(&reply[4])) * 4);
        if (!receive(data.data(), data.size()) || data.size() < 4) return std::nullopt;
        return u32(data.data()) & 0xFFFFFFu;
    }

  private:
    static std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
    static std::uint32_t u32(const std::uint8_t* p) {
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
    static void put16(std::uint8_t* p, std::uint16_t v) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
    }
    static void put32(std::uint8_t* p, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    bool send(const std::uint8_t* p, std::size_t n) {
        while (n > 0) {
            ssize_t sent = ::write(fd_, p, n);
            if (sent <= 0) return false;
            p += sent;
            n -= static_cast<std::size_t>(sent);
        }
        return true;
    }
    bool receive(std::uint8_t* p, std::size_t n) {
        pollfd waiting{fd_, POLLIN, 0};
        while (n > 0) {
            if (::poll(&waiting, 1, 5000) <= 0) return false;
            ssize_t got = ::read(fd_, p, n);
            if (got <= 0) return false;
            p += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

    int fd_ = -1;
    std::uint32_t root_ = 0;
};

// An X server of our own on a free display, stopped when this goes (the
// server also dies with the test process, should that crash).
class Xvfb {
  public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() { stop(); }

    bool start(const std::string& binary, std::string& error) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "pipe failed";
            return false;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            // -displayfd: the server picks a free display and writes its number once it
            // listens. -noreset: otherwise the server resets when its last client goes,
            // and refuses the next test's connection for a moment.
            ::execl(binary.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
                    "1280x1024x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            error = "fork failed";
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
            char buf[16];
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            error = "Xvfb did not report a display";
            return false;
        }
        int display = std::stoi(number);
        for (int i = 0; i < 200 && !acceptsConnections(display); ++i) ::usleep(25000);
        if (!acceptsConnections(display)) {
            error = "Xvfb on :" + std::to_string(display) + " accepts no connections";
            return false;
        }
        name = ":" + std::to_string(display);
        return true;
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            ::usleep(10000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    std::string name;

  private:
    pid_t pid_ = -1;
};

}  // namespace testing_support
