// Throughput of the TETRA decoder (burst synchronisation and lower MAC) on one core. The source is
// the demodulator's bit stream: 18,000 symbols/s, 36,000 bits/s; realtime_ratio is the processed
// bit rate over that. Locked: a generated downlink (every burst decoded, Viterbi on every coded
// block). Hunting: random bits, where every call searches the start positions its 64 bits add.
#include <benchmark/benchmark.h>

#include <talloc.h>

#include <cstdint>
#include <vector>

#include "decoders/tetra/tetra_decoder.h"
#include "tests/gen/tetra_burst.h"

namespace {

constexpr double kBitsPerSecond = 36000.0;
constexpr int kRingBlockBits = 4096;

class FreeingUpperMac : public ITetraUpperMac {
public:
    void Primitive(tetra_tmvsap_prim* prim, tetra_mac_state*) override {
        ++count;
        talloc_free(prim);
    }
    std::int64_t count = 0;
};

void Run(benchmark::State& state, const std::vector<std::uint8_t>& bits) {
    CTetraDecoder dec;
    dec.Init();
    FreeingUpperMac upper;
    dec.SetUpperMac(&upper);
    const std::size_t blocks = bits.size() / kRingBlockBits;
    for (auto _ : state) {
        for (std::size_t b = 0; b < blocks; ++b) dec.BurstSyncIn(bits.data() + b * kRingBlockBits, kRingBlockBits);
        benchmark::ClobberMemory();
    }
    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(blocks * kRingBlockBits);
    state.counters["realtime_ratio"] = benchmark::Counter(processed / kBitsPerSecond, benchmark::Counter::kIsRate);
    state.counters["primitives"] = static_cast<double>(upper.count);
}

void BM_DecodeLockedDownlink(benchmark::State& state) {
    gen::TetraCellConfig cell;
    cell.trafficUsage[3] = 5;
    // 2048 slots (29 s of signal) are a whole number of 4096-bit ring blocks, so the stream joins its
    // own start burst-aligned when an iteration begins again.
    Run(state, gen::TetraBuildDownlink(cell, {1, 18, 1}, 2048));
}

void BM_HuntNoise(benchmark::State& state) { Run(state, gen::TetraPatternBits(36000, 3)); }

}  // namespace

BENCHMARK(BM_DecodeLockedDownlink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuntNoise)->Unit(benchmark::kMillisecond);
