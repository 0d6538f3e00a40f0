// Throughput of the ADS-B decoder on one core. The source is the raw RTL-SDR byte stream at
// 2,000,000 complex samples/s; realtime_ratio is the processed sample rate over that. Busy: a
// noisy channel with a reply every 400 us (every fifth with one wrong bit, so repair runs too).
// Quiet: noise alone, where every position meets the preamble test.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "decoders/adsb/adsb_decoder.h"
#include "tests/gen/modes_frames.h"

namespace {

constexpr double kSampleRate = 2000000.0;
constexpr int kBlockPairs = CAdsbDecoder::kBlockValues / 2;
constexpr int kBlocks = 64;

class DroppedConsole final : public IAdsbConsole {
public:
    void Write(std::string_view text) override { bytes += text.size(); }
    void Flush() override {}
    std::size_t bytes = 0;
};

std::vector<std::uint8_t> Stream(bool busy) {
    std::vector<gen::ModeSReply> replies;
    if (busy) {
        int k = 0;
        for (double at = 100.0; at + 300.0 < kBlocks * kBlockPairs; at += 800.0, ++k) {
            gen::ModeSReply r;
            r.bytes = (k % 3 == 0) ? gen::ModeSAllCall(0x400000 + k % 50)
                                   : gen::ModeSIdentification(0x400000 + k % 50, 4, "BENCH" + std::to_string(k % 10));
            if (k % 5 == 0) r.bytes[3] ^= 0x10;
            r.start = at + (k % 4) * 0.25;
            r.amplitude = 30.0 + k % 40;
            replies.push_back(r);
        }
    }
    gen::ModeSIqOptions o;
    o.samples = static_cast<std::size_t>(kBlocks) * kBlockPairs;
    o.noiseRms = 3.0;
    return gen::ModeSIqBytes(o, replies);
}

void Run(benchmark::State& state, bool busy) {
    // Set-up writes "adsb-interactive.txt": keep it out of the caller's folder.
    const std::filesystem::path old = std::filesystem::current_path();
    std::string dir = (std::filesystem::temp_directory_path() / "marvind-bench-XXXXXX").string();
    if (::mkdtemp(dir.data())) std::filesystem::current_path(dir);
    AdsbAircraftTable table;
    DroppedConsole console;
    CAdsbDecoder dec(table, nullptr, &console);
    dec.Setup();
    const std::vector<std::uint8_t> bytes = Stream(busy);
    std::vector<std::vector<double>> is(kBlocks, std::vector<double>(kBlockPairs)), qs = is;
    for (int b = 0; b < kBlocks; ++b)
        for (int k = 0; k < kBlockPairs; ++k) {
            const std::size_t at = static_cast<std::size_t>(b) * kBlockPairs + static_cast<std::size_t>(k);
            is[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)] = bytes[2 * at];
            qs[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)] = bytes[2 * at + 1];
        }
    std::size_t textBytes = 0;
    for (auto _ : state) {
        for (int b = 0; b < kBlocks; ++b)
            textBytes += dec.ProcessBlock(is[static_cast<std::size_t>(b)].data(), qs[static_cast<std::size_t>(b)].data(), kBlockPairs).size();
        benchmark::ClobberMemory();
    }
    const double processed = static_cast<double>(state.iterations()) * kBlocks * kBlockPairs;
    state.counters["realtime_ratio"] = benchmark::Counter(processed / kSampleRate, benchmark::Counter::kIsRate);
    state.counters["aircraft"] = static_cast<double>(table.RowsInUse());
    state.counters["text_bytes_per_iteration"] =
        static_cast<double>(textBytes) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    dec.Release();
    std::error_code ec;
    std::filesystem::current_path(old, ec);
    std::filesystem::remove_all(dir, ec);
}

void BM_AdsbBusyChannel(benchmark::State& state) { Run(state, true); }
void BM_AdsbNoiseOnly(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_AdsbBusyChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdsbNoiseOnly)->Unit(benchmark::kMillisecond);
