// Throughput of the pi/4-DQPSK demodulator at the working rate of 1,024,000 samples/s on one core,
// fed in ring-1 blocks of 16,384 samples as the demodulation agent does; realtime_ratio is the
// processed sample rate over 1,024,000.
#include <benchmark/benchmark.h>

#include <vector>

#include "signal/core/block_ring.h"
#include "signal/core/demod_params.h"
#include "signal/tetra/pi4_demodulator.h"
#include "tests/gen/tetra_modulator.h"

namespace {

constexpr double kFs = 1024000.0;
constexpr int kBlockSamples = NS_HF_DSP::kPi4InputSamples;

void BM_Pi4Demodulate(benchmark::State& state) {
    gen::TetraModulatorConfig cfg;
    cfg.channelOffsetHz = 150000.0;
    cfg.noiseRms = gen::TetraNoiseRmsForEbN0(cfg.amplitude, 20.0, kFs, 18000.0);
    gen::TetraModulator mod(gen::TetraPatternBits(36000 * 2, 4), cfg);  // 2 s of signal
    // Each block as kBlockSamples I values followed by as many Q values.
    std::vector<std::vector<double>> blocks;
    for (;;) {
        const auto x = mod.Next(kBlockSamples);
        if (x.size() < static_cast<std::size_t>(kBlockSamples)) break;
        std::vector<double> v(2 * kBlockSamples);
        for (std::size_t i = 0; i < x.size(); ++i) {
            v[i] = x[i].real();
            v[kBlockSamples + i] = x[i].imag();
        }
        blocks.push_back(std::move(v));
    }
    DemodParams p;
    p.bandwidthHz = 28500.0;
    p.symbolRate = 18000.0;
    p.sampleRate = kFs;
    p.offsetHz = 150000.0;
    p.signedOffsetHz = 150000.0;
    NS_HF_DSP::CPi4Demodulator demod;
    if (demod.Setup(p) != 1) {
        state.SkipWithError("set-up failed");
        return;
    }
    CBlockRing ring(kTetraBitsSlotBytes);
    demod.SetBitRing(&ring);
    std::vector<unsigned char> slot(NS_HF_DSP::kPi4BitsPerSlot);
    for (auto _ : state) {
        for (const auto& v : blocks) {
            demod.PutSamples(v.data(), v.data() + kBlockSamples, kBlockSamples);
            demod.SetParameters(1, 18000.0, 0.0);
            demod.Process();
            while (ring.PopBlock(slot.data(), slot.size(), 0)) {
            }
        }
        benchmark::ClobberMemory();
    }
    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(blocks.size()) * kBlockSamples;
    state.counters["realtime_ratio"] = benchmark::Counter(processed / kFs, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Pi4Demodulate)->Unit(benchmark::kMillisecond);
