// The paging decoder on one core. Throughput: discriminator samples at 48,000 samples/s in the
// decode step's calls of 4096 (x 64, as the decode thread scales them); realtime_ratio is samples
// processed per second over 48,000. Pages: generated transmissions at each rate, every page
// decoded and stored. Idle: noise with no transmission, where only the rate detection works.
// Memory: 10,000 pages stored through the decoder into a new table; table_MB is the heap the table
// holds then (its entries and the messages' text).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "decoders/paging/paging_decoder.h"
#include "tests/gen/pocsag_encoder.h"
#include "tests/gen/pocsag_signal.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr double kDecodeThreadScale = 64.0;

std::vector<double> Blocks(const std::vector<double>& x) {
    std::vector<double> out(x.size() + (CPagingDecoder::kBlockSamples - x.size() % CPagingDecoder::kBlockSamples));
    for (std::size_t k = 0; k < x.size(); ++k) out[k] = x[k] * kDecodeThreadScale;
    return out;
}

void Run(benchmark::State& state, const std::vector<double>& samples) {
    auto table = std::make_unique<PocsagMessageTable>();
    CPagingDecoder decoder(*table);
    decoder.Reset();
    const int blocks = static_cast<int>(samples.size()) / CPagingDecoder::kBlockSamples;
    for (auto _ : state) {
        for (int b = 0; b < blocks; ++b)
            decoder.ProcessSamples(samples.data() + static_cast<std::size_t>(b) * CPagingDecoder::kBlockSamples,
                                   CPagingDecoder::kBlockSamples);
        benchmark::ClobberMemory();
    }
    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(samples.size());
    state.counters["realtime_ratio"] = benchmark::Counter(processed / kSampleRate, benchmark::Counter::kIsRate);
    state.counters["table_position"] = static_cast<double>(table->Count());
}

std::vector<gen::PocsagPage> SomePages() {
    return {{1234567, 3, gen::PageKind::Numeric, "1234567"},
            {200000, 1, gen::PageKind::Alpha, "Ambulance to ward 7, patient transfer at 14:30."},
            {11, 0, gen::PageKind::AddressOnly, ""},
            {4711, 2, gen::PageKind::Numeric, "0471 123 456"}};
}

void BM_DecodePages(benchmark::State& state) {
    gen::PocsagKeying keying;
    keying.bitRate = static_cast<double>(state.range(0));
    keying.noiseHz = 1500.0;
    Run(state, Blocks(gen::PocsagDiscriminator(gen::PocsagTransmissionBits(SomePages()), keying)));
}

void BM_IdleNoise(benchmark::State& state) {
    gen::PocsagKeying keying;
    keying.noiseHz = 6000.0;
    keying.leadSeconds = 10.0;  // ten seconds of carrier with noise, no bits
    Run(state, Blocks(gen::PocsagDiscriminator({}, keying)));
}

std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_TableOfTenThousandPages(benchmark::State& state) {
    std::vector<gen::PocsagPage> pages;
    for (std::uint32_t k = 0; k < 10000; ++k) {
        const bool text = k % 2 == 0;
        pages.push_back({k, 1, text ? gen::PageKind::Alpha : gen::PageKind::Numeric,
                         text ? "Page " + std::to_string(k) + ": call the night desk on extension 4711 at once."
                              : "0471" + std::to_string(100000 + k)});
    }
    const std::vector<int> bits = gen::PocsagTransmissionBits(pages);
    double bytes = 0.0;
    int stored = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto table = std::make_unique<PocsagMessageTable>();
        {
            CPagingDecoder decoder(*table);
            decoder.Reset();
            for (int b : bits) decoder.HandleBit(b);
        }
        bytes = static_cast<double>(HeapInUse() - before);
        stored = table->RowsInUse();
        benchmark::DoNotOptimize(table.get());
    }
    state.counters["table_MB"] = bytes / (1024.0 * 1024.0);
    state.counters["pages"] = stored;
    if (stored != 10000) state.SkipWithError("not every page was stored");
}

}  // namespace

BENCHMARK(BM_DecodePages)->Arg(512)->Arg(1200)->Arg(2400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableOfTenThousandPages)->Unit(benchmark::kMillisecond)->Iterations(3);
