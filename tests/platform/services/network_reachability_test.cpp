// The desktop's network state from the kernel's routing tables and the
// interface list: online only with a default route through an interface that
// is up; a damaged table is reported by file and line and never crashes.

#include "platform/services/network_reachability.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/engine/core/log.h"

using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// The kernel's 11 column names. Fields are found by these names, and the doubled tab after Mask
// does not count as an empty column.
constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// eth0: the default route through 192.168.2.1, and the local network.
constexpr const char* kEthDefault =
    "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
    "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
constexpr const char* kLocalOnly = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
// An IPv6 default route through wlan0, and the kernel's unreachable default on lo.
constexpr const char* kV6Wlan =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 wlan0\n";
// The flags 00200200 hold the reject bit 0200 and lack the up bit 1, so this default route leads
// nowhere.
constexpr const char* kV6LoReject =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

// In these rows the third flag is set for loopback alone, and the last is cleared for the
// interface that has no address.
const services::InterfaceState kLo{"lo", true, true, true, true};
const services::InterfaceState kEthUp{"eth0", true, true, false, true};
const services::InterfaceState kEthDown{"eth0", false, false, false, true};
const services::InterfaceState kEthNoAddress{"eth0", true, true, false, false};
const services::InterfaceState kWlanUp{"wlan0", true, true, false, true};

// One row of the table below, filled by position, so the order of the fields matters there.
struct ReadCase {
    const char* name;
    std::optional<std::string> ipv4;  // nullopt: no such file
    std::optional<std::string> ipv6;
    std::vector<services::InterfaceState> interfaces;
    bool online;
    std::vector<std::string> problems;  // each problem holds these, in order
};

class ReachabilityReadTest : public testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override {
        // The process id and the case name keep runs at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("reach_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Without text no file is made, yet the path is still returned, so the reader meets a missing
    // file. Binary mode keeps garbage bytes as they are.
    fs::path put(const char* name, const std::optional<std::string>& text) {
        fs::path file = dir / name;
        if (text) std::ofstream(file, std::ios::binary) << *text;
        return file;
    }
    fs::path dir;
};

TEST_P(ReachabilityReadTest, ReadsOnlineOrOfflineAndNamesWhatItCouldNotRead) {
    const ReadCase& c = GetParam();
    services::RouteFiles files{put("route", c.ipv4), put("ipv6_route", c.ipv6)};
    services::ReachabilityReading r = services::readReachability(files, c.interfaces);
    EXPECT_EQ(r.online, c.online);
    // Fatal, because the loop indexes r.problems by the expected count. It also makes an
    // unexpected extra problem fail the case.
    ASSERT_EQ(r.problems.size(), c.problems.size()) << testing::PrintToString(r.problems);
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
        EXPECT_THAT(r.problems[i], HasSubstr(c.problems[i]));
        // Every problem has to carry the path of its table.
        EXPECT_THAT(r.problems[i], HasSubstr(dir.string()));
    }
}

std::string big() {
    // Local routes fill the text past 1 MiB and the only default route comes last, beyond the
    // limit, so the case expects offline and a problem giving the limit.
    std::string text = kHeader;
    while (text.size() < (1u << 20) + 100) text += kLocalOnly;
    return text + kEthDefault;
}

// Flags decide several cases: 0201 is up but rejecting, 0002 has a gateway but is not up, and both
// mean offline. The garbage table is given a length because it contains a zero byte. In
// GarbageIpv6Table the replace() spoils the destination of the one good route, which leaves none.
// ManyBadLinesAreSummed has eight bad lines, 2 to 9: five are reported singly and the other 3 in
// one closing sum, six problems in all.
INSTANTIATE_TEST_SUITE_P(
    Tables, ReachabilityReadTest,
    testing::Values(
        ReadCase{"DefaultRouteOnAnUpInterface", std::string(kHeader) + kEthDefault, std::nullopt, {kLo, kEthUp}, true, {}},
        ReadCase{"InterfaceDown", std::string(kHeader) + kEthDefault, std::nullopt, {kLo, kEthDown}, false, {}},
        ReadCase{"InterfaceWithoutAddress", std::string(kHeader) + kEthDefault, std::nullopt, {kEthNoAddress}, false, {}},
        ReadCase{"RoutedInterfaceNotListed", std::string(kHeader) + kEthDefault, std::nullopt, {kLo, kWlanUp}, false, {}},
        ReadCase{"OnlyTheLocalNetwork", std::string(kHeader) + kLocalOnly, std::nullopt, {kEthUp}, false, {}},
        ReadCase{"DefaultRouteThroughLoopback", std::string(kHeader) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
                 std::nullopt, {kLo}, false, {}},
        ReadCase{"RejectDefaultRoute", std::string(kHeader) + "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n",
                 std::nullopt, {kEthUp}, false, {}},
        ReadCase{"DefaultRouteThatIsNotUp", std::string(kHeader) + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
                 std::nullopt, {kEthUp}, false, {}},
        ReadCase{"Ipv6DefaultRoute", std::string(kHeader), std::string(kV6LoReject) + kV6Wlan, {kLo, kWlanUp}, true, {}},
        ReadCase{"Ipv6UnreachableDefaultOnly", std::string(kHeader), std::string(kV6LoReject), {kLo, kWlanUp}, false, {}},
        ReadCase{"EmptyTables", std::string(), std::string(), {kEthUp}, false, {}},
        ReadCase{"NoIpv4Table", std::nullopt, std::string(kV6Wlan), {kWlanUp}, true, {"route: cannot be read"}},
        ReadCase{"GarbageIpv4Table", std::string("\x7f" "ELF\x01\x02\x00\xff garbage\n\n\t\tmore", 22), std::nullopt,
                 {kEthUp}, false, {"the header names no column \"Iface\""}},
        ReadCase{"HeaderWithoutMask", std::string("Iface\tDestination\tFlags\neth0\t00000000\t0003\n"), std::nullopt,
                 {kEthUp}, false, {"route: line 1: the header names no column \"Mask\""}},
        // A bad line is left out; the good ones still count.
        ReadCase{"OneBadLineAmongGoodOnes",
                 std::string(kHeader) + "eth0\tZZ000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n" + kEthDefault,
                 std::nullopt, {kEthUp}, true, {"route: line 2: field Destination: \"ZZ000000\" is not a hexadecimal"}},
        ReadCase{"ShortLine", std::string(kHeader) + "eth0\t00000000\n", std::nullopt, {kEthUp}, false,
                 {"route: line 2: has 2 fields where the header names 11"}},
        ReadCase{"OverlongNumber", std::string(kHeader) + "eth0\t000000000000\t0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
                 std::nullopt, {kEthUp}, false, {"field Destination"}},
        ReadCase{"GarbageIpv6Table", std::string(kHeader), std::string("fe80 zz\n") + std::string(kV6Wlan).replace(0, 2, "xx"),
                 {kWlanUp}, false, {"ipv6_route: line 1: has 2 fields, not 10", "ipv6_route: line 2: field 1 (destination)"}},
        ReadCase{"ManyBadLinesAreSummed",
                 std::string(kHeader) + "x\nx\nx\nx\nx\nx\nx\nx\n", std::nullopt, {kEthUp}, false,
                 {"line 2", "line 3", "line 4", "line 5", "line 6", "3 more lines could not be read"}},
        ReadCase{"TableFarTooLong", big(), std::nullopt, {kEthUp}, false, {"longer than 1048576 bytes"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one SystemReachability through four readings: bad, bad again, good, bad. The repeated
// problem must stay quiet, and one that comes after a good reading must be logged again.
TEST(SystemReachabilityTest, AProblemIsLoggedOnceUntilAnotherComes) {
    const fs::path dir = fs::temp_directory_path() / ("reach_log_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> warnings;
    engine::setConsoleLogging(false);
    auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Warning) warnings.push_back(text);
    });
    // Opening the stream truncates the file, so each call replaces the whole table, and the stream
    // is closed before the next reading.
    auto write = [&](const std::string& text) { std::ofstream(dir / "route") << text; };
    // "none" is never created: a missing IPv6 table counts as no problem, unlike a missing IPv4
    // one.
    services::SystemReachability network({dir / "route", dir / "none"},
                                         [] { return std::vector<services::InterfaceState>{kEthUp}; });
    write("garbage\n");
    EXPECT_FALSE(network.reachable());
    EXPECT_FALSE(network.reachable());
    write(std::string(kHeader) + kEthDefault);
    // The same object now answers differently, so the table is read again on each of these calls.
    EXPECT_TRUE(network.reachable());
    write("other garbage\n");
    EXPECT_FALSE(network.reachable());
    // Cleaned up before the fatal check below, because the sink refers to the local warnings
    // vector and must not outlive it.
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    fs::remove_all(dir);
    // Three bad readings, two warnings.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[0], HasSubstr("Network state: "));
    EXPECT_THAT(warnings[0], HasSubstr("line 1"));
}

// The machine's own state: whatever it is, it is read without a problem.
TEST(SystemReachabilityTest, TheMachinesOwnTablesRead) {
    // Empty braces leave the route files at their defaults. The online result is not checked,
    // since it depends on the machine.
    services::ReachabilityReading r = services::readReachability({}, services::systemInterfaces());
    EXPECT_TRUE(r.problems.empty()) << testing::PrintToString(r.problems);
}

TEST(NetworkModeTest, OnlyTheThreeWordsAreModes) {
    EXPECT_EQ(services::parseNetworkMode("system"), services::NetworkMode::System);
    EXPECT_EQ(services::parseNetworkMode("online"), services::NetworkMode::Online);
    EXPECT_EQ(services::parseNetworkMode("offline"), services::NetworkMode::Offline);
    // Matching is exact: empty text, another case, a mere beginning of a word and an unknown word
    // all give no mode.
    for (const char* bad : {"", "Online", "on", "auto"}) EXPECT_FALSE(services::parseNetworkMode(bad)) << bad;
}

}  // namespace
