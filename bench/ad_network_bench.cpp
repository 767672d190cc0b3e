// Cost of the simulated ad network's per-frame update: with N loads waiting
// (none due yet, the usual frame), and with N load results falling due in the
// same frame. A game keeps a handful waiting; N goes far past that.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/core/log.h"
#include "platform/services/ad_network.h"

namespace {

std::unique_ptr<services::AdNetwork> waiting(int n, double latency) {
    services::AdNetworkSettings s;
    s.loadLatencySeconds = latency;
    auto net = std::make_unique<services::AdNetwork>(s);
    for (int i = 0; i < n; ++i) net->loadAppOpenAd("unit", nullptr);
    return net;
}

void BM_UpdateWithNothingDue(benchmark::State& state) {
    engine::setConsoleLogging(false);
    auto net = waiting(static_cast<int>(state.range(0)), 1e6);
    double now = 0;
    for (auto _ : state) {
        now += 1.0 / 60;
        net->update(now);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateWithNothingDue)->Arg(4)->Arg(64)->Arg(1024);

void BM_UpdateWithAllDue(benchmark::State& state) {
    engine::setConsoleLogging(false);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto net = waiting(n, 0.5);
        state.ResumeTiming();
        net->update(1.0);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdateWithAllDue)->Arg(4)->Arg(64)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
