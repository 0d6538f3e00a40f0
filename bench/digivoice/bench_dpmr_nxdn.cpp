// Throughput of the dPMR and NXDN decoders on one core. The input is the FSK front end's output at
// 48,000 samples/s, scaled as the decode thread scales it and handed over in its 16,384-sample
// blocks; realtime_ratio is the processed sample rate over 48,000. The signal is a generated voice
// transmission (after the levels have settled every frame is decoded: control channels, the
// descrambling, the voice layer's corrections and synthesis), the lines go to /dev/null and the
// audio ring is emptied as the audio thread would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "decoders/digivoice/dpmr_decoder.h"
#include "decoders/digivoice/nxdn_decoder.h"
#include "signal/core/block_ring.h"
#include "signal/dsp/int32_sample.h"
#include "tests/dpmr_nxdn/fsk_recordings.h"

namespace {

constexpr double kSamplesPerSecond = 48000.0;
constexpr int kBlock = 16384;
// The decode thread's scales.
constexpr double kScaleNxdn48 = 131072.0;
constexpr double kScale16384 = 16384.0;

// The transmission as the decoder's whole blocks.
std::vector<std::int32_t> DecoderBlocks(const std::vector<std::uint8_t>& dibits, gen::Fsk4Mode mode, double scale) {
    gen::Fsk4Options options;
    options.mode = mode;
    const std::vector<double> ring3 = gen::Fsk4Ring3(dibits, options);
    std::vector<std::int32_t> out;
    out.reserve(ring3.size());
    for (double x : ring3) out.push_back(TruncToInt32(x * scale));
    out.resize(out.size() / kBlock * kBlock);
    return out;
}

// voice_blocks: the audio blocks a pass of the signal gives (proof that it is decoded, not hunted).
void Run(benchmark::State& state, FskDecoderCore& decoder, const std::vector<std::int32_t>& samples, CBlockRing& ring) {
    std::FILE* sink = std::fopen("/dev/null", "w");
    decoder.SetPrinterOutput(sink);
    float block[kAmbeFrameSamples];
    const std::size_t blocks = samples.size() / kBlock;
    std::int64_t played = 0;
    for (auto _ : state) {
        for (std::size_t b = 0; b < blocks; ++b) {
            decoder.AppendAndProcess(samples.data() + b * kBlock, kBlock);
            while (ring.PopBlock(block, sizeof block, 0)) ++played;
        }
        benchmark::ClobberMemory();
    }
    decoder.SetPrinterOutput(nullptr);
    if (sink) std::fclose(sink);
    const double processed = static_cast<double>(state.iterations()) * static_cast<double>(blocks * kBlock);
    state.counters["realtime_ratio"] = benchmark::Counter(processed / kSamplesPerSecond, benchmark::Counter::kIsRate);
    state.counters["voice_blocks"] =
        benchmark::Counter(static_cast<double>(played), benchmark::Counter::kAvgIterations);
}

void BM_DpmrVoice(benchmark::State& state) {
    CBlockRing ring(kAudioSlotBytes);
    CDpmrDecoder decoder;
    if (decoder.Setup() != 1) {
        state.SkipWithError("the decoder's buffers could not be allocated");
        return;
    }
    decoder.SetAudioRing(&ring);
    Run(state, decoder, DecoderBlocks(fsktest::DpmrRecordingDibits(), gen::Fsk4Mode::Dpmr, kScale16384), ring);
}

void BM_NxdnVoice(benchmark::State& state, gen::NxdnRate rate) {
    CBlockRing ring(kAudioSlotBytes);
    CNxdnDecoder decoder;
    if (decoder.Setup() != 1) {
        state.SkipWithError("the decoder's buffers could not be allocated");
        return;
    }
    const bool nxdn48 = rate == gen::NxdnRate::Nxdn48;
    decoder.ConfigureNxdn(nxdn48);
    decoder.SetAudioRing(&ring);
    Run(state, decoder,
        DecoderBlocks(fsktest::NxdnRecordingDibits(rate), gen::NxdnMode(rate), nxdn48 ? kScaleNxdn48 : kScale16384), ring);
}

}  // namespace

BENCHMARK(BM_DpmrVoice)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NxdnVoice, Nxdn48, gen::NxdnRate::Nxdn48)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NxdnVoice, Nxdn96, gen::NxdnRate::Nxdn96)->Unit(benchmark::kMillisecond);
