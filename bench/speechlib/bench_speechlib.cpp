// Speech frames decoded per second through libvostrel's export, on one core. A frame is 30 ms of
// speech, so real time is 33.3 frames/s; realtime_ratio is the measured rate over that (the decoder
// must reach at least 200).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "speechlib/vostrel.h"

namespace {

constexpr double kFramesPerSecondOfSpeech = 1000.0 / 30.0;

void BM_DecodeFrames(benchmark::State& state) {
    const int badEvery = static_cast<int>(state.range(0));  // 0: good frames only
    std::mt19937 rng(1);
    std::vector<std::int16_t> frames(256 * 138);
    for (int f = 0; f < 256; ++f) {
        frames[f * 138] = (badEvery > 0 && f % badEvery == 0) ? 1 : 0;
        for (int w = 1; w < 138; ++w) frames[f * 138 + w] = static_cast<std::int16_t>(rng() & 1);
    }
    Init_DecoderS();
    std::int16_t pcm[240];
    int count = 0;
    std::size_t next = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DecodeDataS(&frames[(next++ & 255) * 138], pcm, count);
        benchmark::DoNotOptimize(pcm);
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double framesPerSecond = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] = framesPerSecond;
    state.counters["realtime_ratio"] = framesPerSecond / kFramesPerSecondOfSpeech;
}

}  // namespace

BENCHMARK(BM_DecodeFrames)->Arg(0)->Arg(10);
BENCHMARK_MAIN();
