// CPU time of the whole analogue chain on one thread, for one second of a 1,024,000 samples/s
// recording: 16-bit file samples to ring-1 floats, ring 1, the demodulation agent's step and front
// end, ring 4, and the audio thread's pass (volume, squelch, output queue). realtime_ratio is
// seconds of signal per second of CPU.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "signal/agents/demod_agent.h"
#include "signal/audio/audio_stream.h"
#include "signal/audio/audio_thread.h"
#include "signal/core/block_ring.h"
#include "signal/sources/sample_conversion.h"
#include "tests/gen/baseband.h"

namespace {

constexpr double kFs = 1024000.0;
// 63 blocks are 1,032,192 samples, or 1.008 s of signal; the result is worked out from this
// length, not from a flat second.
constexpr int kBlocksPerSecond = 63;  // 62.5 blocks of 16,384 samples, rounded up

// Stands in for the owner of both the demodulation agent and the audio thread, so that the two
// meet at the same rings and output. The audio pass takes from the ring4 that the agent was given
// to fill.
class Rig : public IDemodAgentOwner, public IAudioOwner {
public:
    explicit Rig(RadioMode m) : mode(m) {}
    RadioMode mode;
    CBlockRing ring1{kRawIqSlotBytes}, ring2{kTetraBitsSlotBytes}, ring3{kDemodSlotBytes}, ring4{kAudioSlotBytes};
    CMAudio out;

    RadioMode CurrentMode() const override { return mode; }
    SourceType CurrentSource() const override { return SourceType::File; }
    double WorkingSampleRate() const override { return kFs; }
    // 145.1 is 100 kHz above 145.0, where FileWords puts the signal, and the last two values are
    // one sample rate, 1.024 MHz, apart.
    ChannelSelection SelectedChannel() const override { return {145.1, 145.0, 144.488, 145.512}; }
    CBlockRing& RawRing() override { return ring1; }
    CBlockRing& TetraBitRing() override { return ring2; }
    CBlockRing& DemodRing() override { return ring3; }
    CBlockRing& AudioRing() override { return ring4; }
    CMAudio& AudioOutput() override { return out; }
    int OutputDevice() const override { return -1; }
    bool SquelchOn() const override { return false; }
    int SquelchThreshold() const override { return -100; }
    double SquelchLevel() const override { return 0.0; }
};

// One second of the file's 16-bit words for a tone 100 kHz above the centre.
std::vector<std::uint16_t> FileWords(RadioMode mode) {
    const std::size_t n = static_cast<std::size_t>(kBlocksPerSecond) * sources::kBlockPairs;
    // Wfm gets a much wider deviation than the narrow case, which also serves any mode other than
    // Am and Wfm.
    const gen::IqBuffer iq = mode == RadioMode::Am ? gen::AmTone(kFs, n, 100000.0, 1000.0, 0.6, 0.4)
                           : mode == RadioMode::Wfm ? gen::FmTone(kFs, n, 100000.0, 1000.0, 50000.0, 0.5)
                                                    : gen::FmTone(kFs, n, 100000.0, 1000.0, 3000.0, 0.5);
    std::vector<std::uint16_t> words(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
        words[2 * k] = static_cast<std::uint16_t>(static_cast<std::int16_t>(iq[k].real() * 32767.0));
        words[2 * k + 1] = static_cast<std::uint16_t>(static_cast<std::int16_t>(iq[k].imag() * 32767.0));
    }
    return words;
}

void BM_AnalogueChain(benchmark::State& state) {
    const RadioMode mode = static_cast<RadioMode>(state.range(0));
    Rig rig(mode);
    CDemodAgent demod(rig);
    demod.SetAudioRing(&rig.ring4);
    demod.SetupMode(mode);
    NS_THREAD::CThreadAudio audio(rig);
    audio.OpenOutput();
    const std::vector<std::uint16_t> words = FileWords(mode);
    std::vector<float> block(sources::kBlockValues);
    std::vector<float> played(4096);
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int b = 0; b < kBlocksPerSecond; ++b) {
            sources::ConvertS16Scaled(words.data() + static_cast<std::size_t>(b) * sources::kBlockValues,
                                      sources::kBlockValues, block.data());
            rig.ring1.PushBlock(block.data(), block.size() * sizeof(float), 0);
            demod.Step();
            while (rig.ring4.Count() > 0) audio.PlayBlock();
            // The sound card takes what was queued.
            while (rig.out.QueuedOutputBlocks() > 0) rig.out.OnOutput(played.data(), static_cast<unsigned long>(audio.FramesPerBlock()));
        }
        cpuSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double signalSeconds = static_cast<double>(state.iterations()) * kBlocksPerSecond * sources::kBlockPairs / kFs;
    state.counters["realtime_ratio"] = cpuSeconds > 0 ? signalSeconds / cpuSeconds : 0.0;
}

}  // namespace

// The mode travels as an integer argument, which BM_AnalogueChain casts back to RadioMode.
BENCHMARK(BM_AnalogueChain)->Arg(static_cast<int>(RadioMode::Am))->Name("AnalogueChain/AM")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalogueChain)->Arg(static_cast<int>(RadioMode::Nfm))->Name("AnalogueChain/NFM")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalogueChain)->Arg(static_cast<int>(RadioMode::Wfm))->Name("AnalogueChain/WFM")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
