// Throughput of the Mode S demodulator on one core. A source with n samples per 0.5 us chip
// delivers 2,000,000 n samples/s (24,000,000 at n = 12); realtime_ratio is the processed sample
// rate over that. The input is receiver noise with a reply every 2 ms, as on a busy channel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "modesdemod/plovenix.h"
#include "tests/gen/crc24.h"
#include "tests/gen/modes_reply.h"

namespace {

constexpr double kChipsPerSecond = 2'000'000.0;
constexpr double kReplySpacingSeconds = 0.002;

int CountReports(const uint8_t*, int, uint32_t, int, int64_t, void* user) {
    ++*static_cast<std::int64_t*>(user);
    return 0;
}

std::vector<std::int16_t> BusyChannel(int n) {
    const std::size_t length = static_cast<std::size_t>(n) * 2'000'000 / 10;  // 0.1 s
    // Three published squitters and a short surveillance reply, in turn.
    std::vector<std::vector<std::uint8_t>> frames;
    for (int k = 0; k < 3; ++k) frames.push_back(gen::HexBytes(gen::kModeSPublishedSquitters[k].hex));
    frames.push_back(gen::ModeSWithParity({0x20, 0x00, 0x17, 0x90}, 0x4840D6));
    std::vector<gen::ModeSReply> replies;
    const double spacing = kReplySpacingSeconds * kChipsPerSecond * n;
    for (double at = 100.0; at + 240.0 * n < static_cast<double>(length); at += spacing) {
        replies.push_back(gen::ModeSReply{frames[replies.size() % frames.size()], at, 4000.0});
    }
    return gen::ModeSSignal(gen::ModeSSignalOptions{length, static_cast<double>(n), 300.0, 5}, replies);
}

void BM_Demodulate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto samples = BusyChannel(n);
    std::int64_t reports = 0;
    plovenix_state* demod = plovenix_create(n, &CountReports, &reports);
    if (demod == nullptr) {
        state.SkipWithError("plovenix_create failed");
        return;
    }
    for (auto _ : state) {
        plovenix_process(demod, samples.data(), static_cast<int>(samples.size()));
        benchmark::ClobberMemory();
    }
    plovenix_delete(demod);
    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(samples.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(processed));
    state.counters["samples_per_second"] = benchmark::Counter(processed, benchmark::Counter::kIsRate);
    state.counters["realtime_ratio"] = benchmark::Counter(processed / (kChipsPerSecond * n), benchmark::Counter::kIsRate);
    state.counters["reports"] = static_cast<double>(reports);
}

}  // namespace

BENCHMARK(BM_Demodulate)->ArgName("n")->Arg(12)->Arg(10)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
