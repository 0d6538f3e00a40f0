// Every demodulator front end at 1,024,000 complex samples/s, one 16384-sample block (I values,
// then Q values) per iteration as the demodulation agent calls it. realtime_ratio = input samples processed per second
// / 1,024,000. The rings are drained after every call so that no push waits.
#include <benchmark/benchmark.h>

#include <vector>

#include "signal/core/block_ring.h"
#include "signal/core/demod_params.h"
#include "signal/frontends/acars_front_end.h"
#include "signal/frontends/ais_front_end.h"
#include "signal/frontends/am_front_end.h"
#include "signal/frontends/fm_front_end.h"
#include "signal/frontends/fsk_front_end.h"
#include "signal/frontends/mpt_front_end.h"
#include "signal/frontends/pocsag_front_end.h"
#include "tests/gen/baseband.h"

namespace {
constexpr double kFs = gen::kTestSampleRate;
constexpr double kChannelOffsetHz = 100000.0;
constexpr int kBlocks = 8;  // distinct input blocks cycled through

// Selects a channel 100 kHz above a 100 MHz centre. The band edges lie half a sample rate to
// either side, 99.488 and 100.512 MHz at 1,024,000 samples/s.
DemodSetup Setup(RadioMode mode) {
    ChannelSelection sel;
    sel.centreMHz = 100.0;
    sel.selectedMHz = 100.0 + kChannelOffsetHz / 1e6;
    sel.lowMHz = 100.0 - kFs / 2e6;
    sel.highMHz = 100.0 + kFs / 2e6;
    return MakeDemodParams(mode, sel, kFs);
}

// The signal is made in one run and then cut, so that neighbouring blocks join up. The noise has a
// fixed seed, which gives each front end the same input on every run.
std::vector<std::vector<double>> InputBlocks() {
    gen::IqBuffer x = gen::FmTone(kFs, 16384 * kBlocks, kChannelOffsetHz, 1000.0, 2500.0, 0.5);
    gen::AddWhiteNoise(x, 0.01, 1);
    std::vector<std::vector<double>> blocks;
    for (int b = 0; b < kBlocks; ++b) blocks.push_back(gen::SplitBlock(x, static_cast<std::size_t>(b) * 16384));
    return blocks;
}

template <typename FrontEnd>
void Run(benchmark::State& state, RadioMode mode) {
    const DemodSetup s = Setup(mode);
    CBlockRing decoder(kDemodSlotBytes), audio(kAudioSlotBytes);
    FrontEnd fe;
    fe.Tune(s.offset, kFs);
    fe.SetDecoderRing(&decoder);
    fe.SetAudioRing(&audio);
    if (!s.valid || fe.Setup(s.params) != 1) {
        state.SkipWithError("set-up failed");
        return;
    }
    const auto blocks = InputBlocks();
    std::vector<unsigned char> sink(kDemodSlotBytes);
    std::size_t b = 0;
    for (auto _ : state) {
        fe.Process(blocks[b].data(), blocks[b].data() + 16384, 16384);
        b = (b + 1) % blocks.size();
        while (decoder.PopBlock(sink.data(), kDemodSlotBytes, 0)) {
        }
        while (audio.PopBlock(sink.data(), kAudioSlotBytes, 0)) {
        }
    }
    const double samples = static_cast<double>(state.iterations()) * 16384.0;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["realtime_ratio"] = benchmark::Counter(samples / kFs, benchmark::Counter::kIsRate);
}

void BM_Am(benchmark::State& s) { Run<CAmFrontEnd>(s, RadioMode::Am); }
void BM_Nfm(benchmark::State& s) { Run<CFmFrontEnd>(s, RadioMode::Nfm); }
void BM_Wfm(benchmark::State& s) { Run<CFmFrontEnd>(s, RadioMode::Wfm); }
void BM_Acars(benchmark::State& s) { Run<CAcarsFrontEnd>(s, RadioMode::Acars); }
void BM_Ais(benchmark::State& s) { Run<CAisFrontEnd>(s, RadioMode::Ais); }
void BM_Fsk(benchmark::State& s) { Run<CFskFrontEnd>(s, RadioMode::Dmr); }
void BM_Pocsag(benchmark::State& s) { Run<CPocsagFrontEnd>(s, RadioMode::Pocsag); }
void BM_Mpt(benchmark::State& s) { Run<CMptFrontEnd>(s, RadioMode::Mpt1327); }
}  // namespace

// A block of 16384 samples lasts 16 ms at this rate, so a time below 16 ms per iteration keeps up
// with the signal.
BENCHMARK(BM_Am)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nfm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wfm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Acars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ais)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fsk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pocsag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mpt)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
