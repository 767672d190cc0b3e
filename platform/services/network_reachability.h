#pragma once
// Whether the platform reports any network: the fact behind the game's
// "internet_available" and the SDK start-up's once-a-second sample. It says
// nothing of whether a server answers.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace services {

class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    // True when some network (carrier data or local) is reported up.
    virtual bool reachable() const = 0;
};

// One network interface as the operating system reports it.
struct InterfaceState {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    // It holds an IPv4 or IPv6 address.
    bool hasAddress = false;
};

// Where the kernel's routing tables are read from (tests give files of their own).
struct RouteFiles {
    std::filesystem::path ipv4 = "/proc/net/route";
    // Absent when the kernel runs without IPv6; that is no error.
    std::filesystem::path ipv6 = "/proc/net/ipv6_route";
};

// What one reading of the network state found.
struct ReachabilityReading {
    bool online = false;
    // Interfaces with a default route that is up and not a reject route.
    std::set<std::string> routedInterfaces;
    // Lines or files that could not be read, each naming the file and the
    // line or field; what they said is left out of the reading.
    std::vector<std::string> problems;
};

// The interfaces that carry a default route, from the text of an IPv4 table
// in the kernel's /proc/net/route form (a header naming the columns, then one
// route a line). `file` names the text in problems.
std::set<std::string> ipv4DefaultRoutes(const std::string& text, const std::string& file,
                                        std::vector<std::string>& problems);
// The same from the kernel's /proc/net/ipv6_route form (ten columns, no header).
std::set<std::string> ipv6DefaultRoutes(const std::string& text, const std::string& file,
                                        std::vector<std::string>& problems);

// Online when an interface other than loopback is up and running, holds an
// address and carries a default route of either table. An unreadable IPv4
// table is a problem and counts as no route; an absent IPv6 table is none.
ReachabilityReading readReachability(const RouteFiles& files,
                                     const std::vector<InterfaceState>& interfaces);

// The interfaces the operating system lists now (getifaddrs); empty when it lists none.
std::vector<InterfaceState> systemInterfaces();

// The operating system's own state, read anew at every call. A problem with
// the tables is logged once, until a reading finds another one.
class SystemReachability final : public NetworkReachability {
public:
    using InterfaceSource = std::function<std::vector<InterfaceState>()>;
    explicit SystemReachability(RouteFiles files = {}, InterfaceSource interfaces = systemInterfaces);
    bool reachable() const override;

private:
    RouteFiles files_;
    InterfaceSource interfaces_;
    mutable std::vector<std::string> lastProblems_;
};

// Always `value` (headless runs and tests).
class FixedReachability final : public NetworkReachability {
public:
    explicit FixedReachability(bool v) : value(v) {}
    bool reachable() const override { return value; }
    bool value;
};

// The run setting "network": "system" reads the operating system, "online"
// and "offline" force the answer. Nullopt for any other text.
enum class NetworkMode { System, Online, Offline };
std::optional<NetworkMode> parseNetworkMode(const std::string& text);

}  // namespace services
