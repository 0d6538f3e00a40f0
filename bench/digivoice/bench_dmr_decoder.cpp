// Throughput of the DMR decoder on one core. Its input is the FM discriminator's output at 48,000
// samples/s as the decode thread hands it over (x 131,072, blocks of 16,384); realtime_ratio is the
// processed sample rate over that. Traffic: a generated channel with data bursts, idle bursts and
// voice calls in both slots at 25 dB SNR, so that frames, link control and the voice layer all run
// (the audio ring is emptied as the audio thread would). Noise: no signal, where only the sync
// search runs, resetting every 1800 symbols.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "decoders/digivoice/dmr_decoder.h"
#include "signal/core/block_ring.h"
#include "signal/dsp/int32_sample.h"
#include "tests/gen/dmr_signal.h"
#include "tests/gen/fsk4_modulator.h"

namespace {

constexpr double kSamplesPerSecond = 48000.0;
constexpr double kDecodeScale = 131072.0;
constexpr std::size_t kBlock = 16384;

// The decode thread's integers, in whole blocks.
std::vector<std::int32_t> WholeBlocks(const std::vector<double>& ring3) {
    std::vector<std::int32_t> out(ring3.size() / kBlock * kBlock);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = TruncToInt32(ring3[i] * kDecodeScale);
    return out;
}

std::vector<std::int32_t> Traffic() {
    gen::DmrStreamBuilder b;
    b.AddIdle(20);
    for (int type : {3, 6, 7, 8, 10}) {
        gen::DmrDataBurst burst;
        burst.slot = type & 1;
        burst.dataType = type;
        b.AddDataBurst(burst);
    }
    gen::DmrVoiceCall first;
    first.slot = 0;
    first.lc.source = 1234567;
    first.lc.destination = 9;
    first.superframes = 8;
    gen::DmrVoiceCall second = first;
    second.slot = 1;
    second.lc.flco = gen::kDmrFlcoUnitToUnit;
    second.lc.source = 42;
    second.superframes = 12;
    b.AddVoiceCall(first);
    b.AddIdle(10);
    b.AddVoiceCalls(first, second);
    b.AddIdle(20);
    gen::Fsk4Options options;
    options.impairments.snrDb = 25.0;
    options.impairments.timingPhase = 0.3;
    return WholeBlocks(gen::Fsk4Ring3(b.Dibits(), options));
}

std::vector<std::int32_t> Noise() {
    std::mt19937_64 rng(5);
    // About the spread of a DMR signal at the decode thread's scale.
    std::normal_distribution<double> noise(0.0, 2000.0);
    std::vector<std::int32_t> x(kBlock * 30);
    for (auto& v : x) v = static_cast<std::int32_t>(noise(rng));
    return x;
}

void Run(benchmark::State& state, const std::vector<std::int32_t>& samples) {
    std::FILE* sink = std::fopen("/dev/null", "w");
    DmrCallTable table;
    CBlockRing ring(kAudioSlotBytes);
    CDmrDecoder dec;
    dec.SetCallTable(&table);
    dec.SetAudioRing(&ring);
    dec.SetPrinterOutput(sink);
    if (dec.Init() != 1) {
        state.SkipWithError("the decoder's buffers could not be allocated");
        return;
    }
    std::vector<float> block(kAudioSlotBytes / sizeof(float));
    const std::size_t blocks = samples.size() / kBlock;
    for (auto _ : state) {
        for (std::size_t b = 0; b < blocks; ++b) {
            dec.AppendAndProcess(samples.data() + b * kBlock, static_cast<int>(kBlock));
            while (ring.PopBlock(block.data(), kAudioSlotBytes, 0)) {
            }
        }
        benchmark::ClobberMemory();
    }
    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(blocks * kBlock);
    state.counters["realtime_ratio"] = benchmark::Counter(processed / kSamplesPerSecond, benchmark::Counter::kIsRate);
    if (sink) std::fclose(sink);
}

void BM_DmrTraffic(benchmark::State& state) { Run(state, Traffic()); }
void BM_DmrNoise(benchmark::State& state) { Run(state, Noise()); }

}  // namespace

BENCHMARK(BM_DmrTraffic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DmrNoise)->Unit(benchmark::kMillisecond);
