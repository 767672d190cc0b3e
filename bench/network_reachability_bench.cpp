// One network sample as the SDK start-up takes it (three subscriptions, so
// three a second): the machine's own routing tables and interface list read
// and decided, then the table reading alone on a large table.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/services/network_reachability.h"

namespace {

void BM_SystemSample(benchmark::State& state) {
    services::SystemReachability network;
    for (auto _ : state) benchmark::DoNotOptimize(network.reachable());
}
BENCHMARK(BM_SystemSample)->Unit(benchmark::kMicrosecond);

// A host with many routes (a container host, a VPN): `range` route lines.
void BM_Ipv4Table(benchmark::State& state) {
    std::string text = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    for (int i = 0; i < state.range(0); ++i)
        text += "veth" + std::to_string(i) + "\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    text += "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    std::vector<std::string> problems;
    for (auto _ : state) {
        problems.clear();
        benchmark::DoNotOptimize(services::ipv4DefaultRoutes(text, "route", problems));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Ipv4Table)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
