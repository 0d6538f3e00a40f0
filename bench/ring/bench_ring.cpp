// Push + pop throughput of the two largest rings. Ring 1 must carry 2,000,000 complex samples/s in
// ADS-B mode, that is 2e6 / 16,384 blocks of 32,768 values per second; realtime_ratio is the
// measured block rate over that need (the ring must sustain at least 50 times it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "signal/core/block_ring.h"

namespace {
constexpr double kRing1BlocksPerSecondNeeded = 2000000.0 / 16384.0;

void BM_RingPushPop(benchmark::State& state) {
    const std::size_t slot = static_cast<std::size_t>(state.range(0));
    CBlockRing ring(slot);
    std::vector<unsigned char> in(slot, 0x5A), out(slot);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ring.PushBlock(in.data(), slot, 0);
        ring.PopBlock(out.data(), slot, 0);
        benchmark::DoNotOptimize(out.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double blocksPerSecond = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(slot));
    state.counters["blocks_per_second"] = blocksPerSecond;
    state.counters["realtime_ratio"] = blocksPerSecond / kRing1BlocksPerSecondNeeded;
}
}  // namespace

BENCHMARK(BM_RingPushPop)->Arg(static_cast<int64_t>(kRawIqSlotBytes))->Arg(static_cast<int64_t>(kDemodSlotBytes));
BENCHMARK_MAIN();
