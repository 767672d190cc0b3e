/*
 * Decides whether the device has a network by joining two sources: the kernel's routing tables and
 * the interface list from getifaddrs. readReachability loads a table through readTable, hands the
 * text to the parser for its format and gathers the names of interfaces with a default route. It
 * then looks for a usable interface among those names. The parsers skip lines they cannot read and
 * report them through Problems, so one bad line costs one route and not the whole reading.
 * SystemReachability repeats this at each call and keeps the last problem list to log only
 * changes.
 */
#include "platform/services/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/engine/core/log.h"

namespace services {
namespace {

// Route flags of the kernel's tables.
constexpr std::uint32_t kRouteUp = 0x0001;
// A reject route refuses the packets that match it, so a default route with this bit gives no way
// out: flags 0x0003 count, 0x0201 do not, although both are up.
constexpr std::uint32_t kRouteReject = 0x0200;
// A routing table is a few lines a route; far more than this is not one.
constexpr std::size_t kMaxTableBytes = 1 << 20;
// Problems kept from one table; the rest are counted in one line.
constexpr std::size_t kMaxProblemsPerTable = 5;

// A run of spaces or tabs is one separator, so padded columns give no empty fields.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string field;
    while (in >> field) out.push_back(field);
    return out;
}

bool isBlank(const std::string& line) {
    // The character is taken as unsigned because isspace is undefined for negative values. An
    // empty line counts as blank.
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

// A hexadecimal field of at most `maxDigits` digits.
std::optional<std::uint64_t> parseHex(const std::string& text, std::size_t maxDigits) {
    // The limit also keeps the sum from overflowing: 16 digits fill 64 bits exactly, so callers
    // must not ask for more.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        int d = (c >= '0' && c <= '9') ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return std::nullopt;
        // For "1F" the value goes from 1 to 1 * 16 + 15 = 31.
        v = v * 16 + static_cast<std::uint64_t>(d);
    }
    return v;
}

// Works on the text, so a 32-digit IPv6 address needs no 128-bit number. Empty text is not zero.
bool allZeroHex(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

// Makes text from a table fit for a log line: at most 40 characters, with bytes outside printable
// ASCII turned into '?'.
std::string shown(const std::string& text) {
    std::string out = text.substr(0, 40);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return text.size() > 40 ? out + "..." : out;
}

// Collects a table's problems, at most a few of them word for word.
class Problems {
public:
    // The list is held by reference and written to as late as the destructor, so it must outlive
    // this object.
    Problems(std::vector<std::string>& out, std::string file) : out_(out), file_(std::move(file)) {}
    // The summary comes at the end of the scope, which covers a parser's early returns too. With 8
    // bad lines, five are quoted and the last entry says that 3 more could not be read.
    ~Problems() {
        if (dropped_ > 0)
            out_.push_back(file_ + ": " + std::to_string(dropped_) + " more lines could not be read");
    }
    void add(std::size_t line, const std::string& what) {
        if (kept_ >= kMaxProblemsPerTable) {
            ++dropped_;
            return;
        }
        ++kept_;
        out_.push_back(file_ + ": line " + std::to_string(line) + ": " + what);
    }
    void addFile(const std::string& what) { out_.push_back(file_ + ": " + what); }

private:
    std::vector<std::string>& out_;
    std::string file_;
    std::size_t kept_ = 0, dropped_ = 0;
};

// The file's text, at most kMaxTableBytes of it; nullopt when it cannot be opened.
std::optional<std::string> readTable(const std::filesystem::path& path, bool& cut) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // One byte more than the limit is asked for, which tells a file of exactly the limit from a
    // longer one.
    std::string text(kMaxTableBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file ends the read early and sets the stream's fail state; gcount still gives the
    // bytes that arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    cut = text.size() > kMaxTableBytes;
    if (cut) {
        text.resize(kMaxTableBytes);
        // The last line may be cut short: it is left out.
        text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
    }
    return text;
}

}  // namespace

std::set<std::string> ipv4DefaultRoutes(const std::string& text, const std::string& file,
                                        std::vector<std::string>& problems) {
    std::set<std::string> out;
    Problems report(problems, file);
    std::istringstream lines(text);
    std::string line;
    std::size_t number = 0;
    std::map<std::string, std::size_t> column;
    std::size_t columns = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (isBlank(line)) continue;
        std::vector<std::string> fields = splitFields(line);
        // Zero means that no header has been seen yet. A line that is not blank has at least one
        // field, so the count is set once and stays above zero.
        if (columns == 0) {
            // Columns are found by name, so their order may change. Of two columns with the same
            // name the first is kept.
            for (std::size_t i = 0; i < fields.size(); ++i) column.emplace(fields[i], i);
            for (const char* name : {"Iface", "Destination", "Flags", "Mask"})
                if (!column.count(name)) {
                    report.add(number, std::string("the header names no column \"") + name +
                                           "\"; the table is not read");
                    return {};
                }
            columns = fields.size();
            continue;
        }
        // Equal counts keep the column positions taken from the header inside this line's fields.
        if (fields.size() != columns) {
            report.add(number, "has " + std::to_string(fields.size()) + " fields where the header names " +
                                   std::to_string(columns));
            continue;
        }
        bool good = true;
        std::uint64_t value[3] = {};
        const char* names[3] = {"Destination", "Flags", "Mask"};
        // Stops at the first bad field, so a line adds one problem at most.
        for (int i = 0; i < 3 && good; ++i) {
            const std::string& field = fields[column[names[i]]];
            auto v = parseHex(field, 8);
            if (!v) {
                report.add(number, std::string("field ") + names[i] + ": \"" + shown(field) +
                                       "\" is not a hexadecimal number of at most 8 digits");
                good = false;
            } else {
                value[i] = *v;
            }
        }
        if (!good) continue;
        const std::uint64_t destination = value[0], flags = value[1], mask = value[2];
        // Destination 0 with mask 0 matches any address, which makes it the default route.
        // Destination 00000000, flags 0003 and mask 00000000 pass: the up bit is set and the
        // reject bit is clear. Byte order does not matter in a comparison with zero.
        if (destination == 0 && mask == 0 && (flags & kRouteUp) && !(flags & kRouteReject))
            out.insert(fields[column["Iface"]]);
    }
    // A text without any line reports nothing; one of blank lines alone is reported.
    if (columns == 0 && number > 0) report.addFile("holds no header line; the table is not read");
    return out;
}

std::set<std::string> ipv6DefaultRoutes(const std::string& text, const std::string& file,
                                        std::vector<std::string>& problems) {
    std::set<std::string> out;
    Problems report(problems, file);
    std::istringstream lines(text);
    std::string line;
    std::size_t number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (isBlank(line)) continue;
        std::vector<std::string> fields = splitFields(line);
        // There is no header to go by, so the fixed count is what makes positions 0, 1, 8 and 9
        // valid below.
        if (fields.size() != 10) {
            report.add(number, "has " + std::to_string(fields.size()) + " fields, not 10");
            continue;
        }
        const struct {
            std::size_t at;
            const char* name;
            std::size_t digits;
        } hex[] = {{0, "destination", 32}, {1, "destination prefix length", 2}, {8, "flags", 8}};
        bool good = true;
        for (const auto& h : hex) {
            const std::string& field = fields[h.at];
            // The length must match exactly: "00" is a prefix length, "0" is not. The
            // destination's 32 digits exceed 64 bits, so they are checked in two halves of 16.
            if (field.size() != h.digits || !parseHex(field.substr(0, 16), 16) ||
                (field.size() > 16 && !parseHex(field.substr(16), 16))) {
                report.add(number, std::string("field ") + std::to_string(h.at + 1) + " (" + h.name + "): \"" +
                                       shown(field) + "\" is not " + std::to_string(h.digits) +
                                       " hexadecimal digits");
                good = false;
                break;
            }
        }
        if (!good) continue;
        // The loop above has accepted this field as 8 hexadecimal digits, so the result holds a
        // value.
        const std::uint64_t flags = *parseHex(fields[8], 8);
        const std::string& name = fields[9];
        // A zero address with prefix length 00 is the IPv6 default route. Flags 00200200 lack the
        // up bit and carry the reject bit, so such a line adds nothing.
        if (allZeroHex(fields[0]) && allZeroHex(fields[1]) && (flags & kRouteUp) && !(flags & kRouteReject))
            out.insert(name);
    }
    return out;
}

ReachabilityReading readReachability(const RouteFiles& files,
                                     const std::vector<InterfaceState>& interfaces) {
    ReachabilityReading reading;
    const struct {
        const std::filesystem::path& path;
        bool optional;
        std::set<std::string> (*parse)(const std::string&, const std::string&, std::vector<std::string>&);
    } tables[] = {{files.ipv4, false, ipv4DefaultRoutes}, {files.ipv6, true, ipv6DefaultRoutes}};
    for (const auto& table : tables) {
        // An empty path turns a table off without a problem being noted.
        if (table.path.empty()) continue;
        const std::string name = table.path.string();
        std::error_code ec;
        // The error_code form does not throw. When the check itself fails it gives false, and the
        // table is passed over as absent.
        if (table.optional && !std::filesystem::exists(table.path, ec)) continue;
        bool cut = false;
        std::optional<std::string> text = readTable(table.path, cut);
        if (!text) {
            reading.problems.push_back(name + ": cannot be read; its routes are not counted");
            continue;
        }
        if (cut)
            reading.problems.push_back(name + ": longer than " + std::to_string(kMaxTableBytes) +
                                       " bytes; only the start is read");
        // Both tables feed one set, so an interface with a default route in IPv6 alone still
        // counts.
        for (const std::string& routed : table.parse(*text, name, reading.problems))
            reading.routedInterfaces.insert(routed);
    }
    for (const InterfaceState& i : interfaces) {
        // Both sources must agree on one name: a default route on wlan0 does not help when only
        // another interface is up.
        if (!i.up || !i.running || i.loopback || !i.hasAddress) continue;
        if (reading.routedInterfaces.count(i.name)) {
            reading.online = true;
            break;
        }
    }
    return reading;
}

std::vector<InterfaceState> systemInterfaces() {
    std::vector<InterfaceState> out;
    ifaddrs* list = nullptr;
    // A failed call gives an empty list, which readReachability reads as offline.
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        // getifaddrs gives an entry for each address, so a name can come up several times; its
        // entries are merged into one state.
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const InterfaceState& s) { return s.name == a->ifa_name; });
        if (it == out.end()) {
            // The name is copied, so it survives the freeing of the list. Growing the vector can
            // move its elements, hence the iterator is taken anew.
            out.push_back({a->ifa_name});
            it = out.end() - 1;
        }
        const unsigned flags = a->ifa_flags;
        it->up = it->up || (flags & IFF_UP);
        it->running = it->running || (flags & IFF_RUNNING);
        it->loopback = it->loopback || (flags & IFF_LOOPBACK);
        // An entry may have no address, and other address families occur too. Those still add
        // their flags above, but do not count as holding an address.
        if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
            it->hasAddress = true;
    }
    ::freeifaddrs(list);
    return out;
}

SystemReachability::SystemReachability(RouteFiles files, InterfaceSource interfaces)
    : files_(std::move(files)), interfaces_(std::move(interfaces)) {}

bool SystemReachability::reachable() const {
    // An empty interface source stands for no interfaces and gives false; calling it would throw.
    ReachabilityReading reading =
        readReachability(files_, interfaces_ ? interfaces_() : std::vector<InterfaceState>{});
    // The whole list is compared, so a lasting problem is logged once. A clean reading empties the
    // stored list, and the same problem is logged again if it comes back.
    if (reading.problems != lastProblems_) {
        for (const std::string& p : reading.problems) engine::logWarning("Network state: " + p);
        lastProblems_ = std::move(reading.problems);
    }
    return reading.online;
}

std::optional<NetworkMode> parseNetworkMode(const std::string& text) {
    // The match is exact, case included: "System" gives nullopt.
    if (text == "system") return NetworkMode::System;
    if (text == "online") return NetworkMode::Online;
    if (text == "offline") return NetworkMode::Offline;
    return std::nullopt;
}

}  // namespace services
