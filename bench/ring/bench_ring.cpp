// Push + pop throughput of the two largest rings. Ring 1 must carry 2,000,000 complex samples/s in
// ADS-B mode, that is 2e6 / 16,384 blocks of 32,768 values per second; realtime_ratio is the
// measured block rate over that need (the ring must sustain at least 50 times it).
#include <benchmark/benchmark.h>

#include <vector>

#include "signal/core/block_ring.h"

namespace {
constexpr double kRing1BlocksPerSecondNeeded = 2000000.0 / 16384.0;

void BM_RingPushPop(benchmark::State& state) {
    const std::size_t slot = static_cast<std::size_t>(state.range(0));
    CBlockRing ring(slot);
    std::vector<unsigned char> in(slot, 0x5A), out(slot);
    for (auto _ : state) {
        ring.PushBlock(in.data(), slot, 0);
        ring.PopBlock(out.data(), slot, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(slot));
    state.counters["blocks_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["realtime_ratio"] = benchmark::Counter(static_cast<double>(state.iterations()) / kRing1BlocksPerSecondNeeded,
                                                          benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK(BM_RingPushPop)->Arg(static_cast<int64_t>(kRawIqSlotBytes))->Arg(static_cast<int64_t>(kDemodSlotBytes));
BENCHMARK_MAIN();
