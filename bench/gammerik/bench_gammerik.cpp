// Traffic bursts decoded per second on one core: DecodeData, then DecodeDataS on each of the two
// speech frames, as the speech path does. One played channel carries at most one burst per TDMA
// frame (56.67 ms), 17.6 bursts/s; realtime_ratio is the measured rate over that (at least 100).
// A channel-decoder-only figure is reported beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "gammerik/gammerik.h"
#include "speechlib/vostrel.h"
#include "tests/gen/tetra_speech_coder.h"

namespace {

constexpr double kBurstsPerSecond = 17.6;
constexpr int kBursts = 64;

// kBursts encoded bursts of random speech frames, as soft bits, with `errors` random channel
// errors each.
std::vector<std::int16_t> MakeBursts(int errors) {
    std::mt19937 rng(7);
    std::vector<std::int16_t> soft(kBursts * 432);
    for (int b = 0; b < kBursts; ++b) {
        std::int16_t frames[2][138];
        for (auto& f : frames) {
            f[0] = 0;
            for (int w = 1; w < 138; ++w) f[w] = static_cast<std::int16_t>(rng() & 1u);
        }
        std::uint8_t bits[432];
        TetraEncodeSpeechBurst(frames, bits);
        for (int e = 0; e < errors; ++e) bits[rng() % 432] ^= 1u;
        TetraSoftBits(bits, &soft[static_cast<std::size_t>(b) * 432]);
    }
    return soft;
}

void Report(benchmark::State& state, std::chrono::steady_clock::time_point t0) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double burstsPerSecond = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
    state.SetItemsProcessed(state.iterations());
    state.counters["bursts_per_second"] = burstsPerSecond;
    state.counters["realtime_ratio"] = burstsPerSecond / kBurstsPerSecond;
}

// The speech path's work per played burst.
void BM_SpeechBurst(benchmark::State& state) {
    const std::vector<std::int16_t> soft = MakeBursts(static_cast<int>(state.range(0)));
    Init_DecoderS();
    std::int16_t frames[276];
    std::int16_t pcm[2][240];
    std::size_t next = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int status = 0;
        DecodeData(&soft[(next++ % kBursts) * 432], frames, status);
        int count = 0;
        DecodeDataS(frames, pcm[0], count);
        DecodeDataS(frames + 138, pcm[1], count);
        benchmark::DoNotOptimize(pcm);
        benchmark::ClobberMemory();
    }
    Report(state, t0);
}

void BM_ChannelDecodeOnly(benchmark::State& state) {
    const std::vector<std::int16_t> soft = MakeBursts(static_cast<int>(state.range(0)));
    std::int16_t frames[276];
    std::size_t next = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int status = 0;
        DecodeData(&soft[(next++ % kBursts) * 432], frames, status);
        benchmark::DoNotOptimize(frames);
        benchmark::ClobberMemory();
    }
    Report(state, t0);
}

}  // namespace

// Argument: random channel errors per burst (0 clean, 20 about 5 %).
BENCHMARK(BM_SpeechBurst)->Arg(0)->Arg(20);
BENCHMARK(BM_ChannelDecodeOnly)->Arg(0)->Arg(20);
BENCHMARK_MAIN();
