// Throughput of the ACARS decoder on one core. The source is the front end's audio at 16,000
// samples/s, handed over as the decode step does (chunks of 1024); realtime_ratio is the processed
// sample rate over that. Traffic: generated transmissions back to back with noise, every block
// decoded, checked, logged and stored. Noise: audio with no transmission, where the byte machine
// hunts bit by bit. The log goes to a private temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "decoders/acars/acars_channel.h"
#include "tests/gen/acars_signal.h"

namespace {

// Runs the benchmark in a temporary working directory, where the decoder's log goes.
class PrivateFolder {
public:
    PrivateFolder() : old_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "marvind-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            dir_ = pattern;
            std::filesystem::current_path(dir_);
        }
    }
    ~PrivateFolder() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path old_;
    std::filesystem::path dir_;
};

void AddNoise(std::vector<double>& audio, double rms, unsigned seed) {
    std::mt19937_64 engine(seed);
    std::normal_distribution<double> noise(0.0, rms);
    for (double& v : audio) v += noise(engine);
}

void Run(benchmark::State& state, std::vector<double> audio) {
    PrivateFolder folder;
    // Whole chunks (the last one completed with silence), so that every iteration hands over the
    // same calls.
    audio.resize((audio.size() + kAcarsChunk - 1) / kAcarsChunk * kAcarsChunk, 0.0);
    AcarsMessageTable table;
    AcarsChannel ch;
    acars_init_channel(ch, &table);
    auto pass = [&] {
        for (std::size_t i = 0; i < audio.size(); i += kAcarsChunk) ch.DemodulateBlock(audio.data() + i, kAcarsChunk);
    };
    // One pass first, to count what a pass decodes (the table's count wraps at 1000).
    pass();
    const int perPass = table.Count();
    for (auto _ : state) {
        pass();
        benchmark::ClobberMemory();
    }
    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(audio.size());
    state.counters["realtime_ratio"] = benchmark::Counter(processed / kAcarsSampleRate, benchmark::Counter::kIsRate);
    state.counters["messages_per_pass"] = perPass;
}

void BM_DecodeTraffic(benchmark::State& state) {
    std::vector<gen::AcarsFrame> frames;
    for (int i = 0; i < 10; ++i) {
        gen::AcarsFrame f;
        f.text = std::string(static_cast<std::size_t>(20 + 20 * i), static_cast<char>('A' + i));
        frames.push_back(f);
    }
    gen::AcarsAudioOptions o;
    o.amplitude = 0.5;
    std::vector<double> audio = gen::AcarsAudioOf(frames, o);
    AddNoise(audio, 0.05, 1);
    Run(state, audio);
}

void BM_HuntNoise(benchmark::State& state) {
    std::vector<double> audio(static_cast<std::size_t>(kAcarsSampleRate) * 4, 0.0);
    AddNoise(audio, 0.3, 2);
    Run(state, audio);
}

}  // namespace

BENCHMARK(BM_DecodeTraffic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HuntNoise)->Unit(benchmark::kMillisecond);
