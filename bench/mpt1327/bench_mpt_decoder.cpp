// Throughput of the MPT-1327 decoder on one core. The source is the FM discriminator's output at
// 12,000 samples/s; realtime_ratio is the processed sample rate over that. Locked: a generated
// control channel, every slot's codewords checked and decoded (assignments into the table, their
// lines into a log in a private folder). Hunting: noise, where only the tone detection and the
// pattern search run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "decoders/mpt1327/mpt_decoder.h"
#include "tests/gen/mpt_codeword.h"
#include "tests/gen/mpt_ffsk.h"

namespace {

constexpr double kSamplesPerSecond = 12000.0;
constexpr int kBlock = CMptDecoder::kBlockSamples;

// A private folder for the voice log, removed afterwards.
class LogFolder {
public:
    LogFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "marvind-bench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~LogFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string File(const char* name) const { return path_.empty() ? std::string() : path_ + "/" + name; }

private:
    std::string path_;
};

// Whole blocks of the signal, so that every call is the decode step's 4096 samples.
std::vector<double> WholeBlocks(std::vector<double> x) {
    x.resize(x.size() / kBlock * kBlock);
    return x;
}

void Run(benchmark::State& state, const std::vector<double>& samples) {
    LogFolder folder;
    MptCallTable table;
    CMptDecoder dec;
    dec.SetCallTable(&table);
    dec.SetOutputFiles(MptOutputFiles{folder.File("mptDecOut.txt"), folder.File("mptVoiceOut.txt")});
    dec.Init(kSamplesPerSecond);
    const std::size_t blocks = samples.size() / kBlock;
    for (auto _ : state) {
        for (std::size_t b = 0; b < blocks; ++b) dec.ProcessSamples(samples.data() + b * kBlock, kBlock);
        benchmark::ClobberMemory();
    }
    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(blocks * kBlock);
    state.counters["realtime_ratio"] = benchmark::Counter(processed / kSamplesPerSecond, benchmark::Counter::kIsRate);
}

void BM_DecodeControlChannel(benchmark::State& state) {
    std::vector<std::uint64_t> codewords;
    for (int i = 0; i < 64; ++i) codewords.push_back(gen::MptGtc(i & 0x7f, 100 + i, 1 + i, 2000 + i, (i & 3) == 0));
    gen::MptFfskOptions o;
    o.noiseRms = 0.05;
    Run(state, WholeBlocks(gen::MptFfskAudio(gen::MptControlChannel(0x1234, codewords, 32), o)));
}

void BM_HuntNoise(benchmark::State& state) {
    std::mt19937_64 rng(3);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(kBlock) * 30);
    for (double& v : x) v = noise(rng);
    Run(state, x);
}

}  // namespace

BENCHMARK(BM_DecodeControlChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuntNoise)->Unit(benchmark::kMillisecond);
