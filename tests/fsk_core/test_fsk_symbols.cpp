// Symbol recovery. On a clean four-level signal (each symbol's level held flat around its centre,
// raised-cosine transitions between symbols) every dibit a frame layer reads is the one sent once
// the levels have converged, at fractional timing phases and with the symbol clock 200 ppm fast or
// slow. On the standards' shaping from the generator (root raised cosine, NXDN with x / sin x) the
// frames are all found in order, with the symbol errors that the missing matched receive filter
// leaves.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/fsk_core/fsk_test_support.h"
#include "tests/gen/dpmr_signal.h"

namespace {

using namespace fsk_test;

// Frames whose levels may still be converging from the initial +-15000 (the level estimate moves
// half way at each sync).
constexpr int kConvergenceFrames = 12;
constexpr int kFrames = 60;

struct Channel {
    std::vector<std::uint8_t> dibits;
    std::vector<std::size_t> syncEnds;  // index just behind each sync pattern
    int frameDibits = 0;                // what the frame layer reads behind a sync
};

// +3 +3 -3 -3 ...: no sync in it; the symbol timing settles on its clean transitions.
std::vector<std::uint8_t> Preamble(int symbols) {
    std::vector<std::uint8_t> d;
    for (int i = 0; i < symbols; ++i) d.push_back((i / 2) % 2 ? 3 : 1);
    return d;
}

// Frames of sync + random body, the body read by the frame layer, so that each search starts
// right before the next sync.
Channel Frames(const std::vector<std::uint8_t>& sync, int body, int frames, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Channel c;
    c.frameDibits = body;
    c.dibits = Preamble(200);
    for (int f = 0; f < frames; ++f) {
        AppendDibits(c.dibits, sync);
        c.syncEnds.push_back(c.dibits.size());
        AppendDibits(c.dibits, RandomDibits(rng, body));
    }
    return c;
}

Channel ChannelOf(FskMode mode, std::uint32_t seed) {
    switch (mode) {
        case FskMode::Dmr: {
            Channel c;
            c.frameDibits = 120;
            c.dibits = DmrDataChannel(kFrames, seed, &c.syncEnds);
            return c;
        }
        case FskMode::Dpmr: return Frames(gen::WordDibits(gen::kDpmrFs2, 12), 372, kFrames, seed);
        default: return Frames(NxdnSyncDibits(gen::kNxdnVoiceOutbound, false), 174, kFrames, seed);
    }
}

int FilterDelay(FskMode mode) {
    switch (mode) {
        case FskMode::Dmr:
        case FskMode::Nxdn96: return 30;
        case FskMode::Nxdn48: return 67;
        case FskMode::Dpmr: return 0;
    }
    return 0;
}

struct Outcome {
    int framesChecked = 0;
    int symbolErrors = 0;
    bool consecutive = true;
};

// The outer level (+3) of each mode as the decode thread hands it on (its scale times the ring-3
// value of the outer deviation at a front-end rate of 1,024,000 samples/s).
double OuterLevel(FskMode mode) {
    return gen::Fsk4Info(GenMode(mode)).outerHz * gen::Fsk4Ring3PerHz() * DecodeScale(mode);
}

// A clean signal of our own: symbol k centred 8 + phase + k symbol periods after the first sample
// (as the generator places them), its level held flat except for raised-cosine transitions over
// the middle half of each boundary's neighbourhood (0.25 of a period on either side).
std::vector<std::int32_t> CleanSymbols(const std::vector<std::uint8_t>& dibits, FskMode mode, double phase, double ppm) {
    const double period = GetFskModeTraits(mode).samplesPerSymbol / (1.0 + ppm * 1e-6);
    const double unit = OuterLevel(mode) / 3.0;
    constexpr double kLead = 8.0;
    constexpr double kTransition = 0.5;  // symbol periods
    auto level = [&](long k) {
        return (k < 0 || k >= static_cast<long>(dibits.size())) ? 0.0 : DibitLevel(dibits[static_cast<std::size_t>(k)]) * unit;
    };
    const auto n = static_cast<std::size_t>((2 * kLead + static_cast<double>(dibits.size())) * period);
    std::vector<std::int32_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / period - kLead - phase;  // symbol k is centred at u = k
        const double centre = std::floor(u + 0.5);
        const long k = static_cast<long>(centre);
        const double off = u - centre;  // -0.5 .. 0.5
        double v = level(k);
        if (off > 0.5 - kTransition / 2) {
            const double x = (off - (0.5 - kTransition / 2)) / kTransition;
            v = level(k) + (level(k + 1) - level(k)) * (1.0 - std::cos(M_PI * x)) / 2.0;
        } else if (off < kTransition / 2 - 0.5) {
            const double x = (off + 0.5 + kTransition / 2) / kTransition;
            v = level(k - 1) + (level(k) - level(k - 1)) * (1.0 - std::cos(M_PI * x)) / 2.0;
        }
        out[i] = TruncToInt32(v);
    }
    return out;
}

enum class Signal { Clean, Generator };

Outcome RoundTrip(FskMode mode, Signal signal, double phase, double ppm, std::uint32_t seed) {
    const FskModeTraits& traits = GetFskModeTraits(mode);
    const Channel channel = ChannelOf(mode, seed);
    std::vector<std::uint8_t> dibits = channel.dibits;
    std::mt19937 rng(seed + 1);
    AppendDibits(dibits, RandomDibits(rng, 40));
    auto samples = signal == Signal::Clean ? CleanSymbols(dibits, mode, phase, ppm)
                                           : Ring3Ints(dibits, mode, {.timingPhase = phase, .clockErrorPpm = ppm});
    samples.resize(samples.size() + 3 * 16384, 0);

    CoreRig rig(traits, channel.frameDibits);
    FeedInBlocks(rig.core, samples, 16384);

    Outcome out;
    const int sps = traits.samplesPerSymbol;
    int lastFrame = -1;
    for (const FrameCall& call : rig.layer.Handled()) {
        // The sent frame whose sync ends nearest to where the reader stood.
        int best = -1;
        double bestDistance = 1e18;
        for (std::size_t j = 0; j < channel.syncEnds.size(); ++j) {
            const double expected =
                sps * (8.0 + phase + static_cast<double>(channel.syncEnds[j]) - 0.5) / (1.0 + ppm * 1e-6) +
                FilterDelay(mode);
            const double distance = std::abs(expected - static_cast<double>(call.consumedAtEntry));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(j);
            }
        }
        // A 12-symbol dPMR sync also turns up in random symbols now and then; such a frame is at
        // no sent sync.
        if (bestDistance > 2.0 * sps) continue;
        if (best < kConvergenceFrames) {
            lastFrame = best;
            continue;
        }
        if (lastFrame >= 0 && best != lastFrame + 1) out.consecutive = false;
        lastFrame = best;
        ++out.framesChecked;
        const std::size_t start = channel.syncEnds[static_cast<std::size_t>(best)];
        for (int i = 0; i < channel.frameDibits; ++i)
            if (call.dibits[static_cast<std::size_t>(i)] != dibits[start + static_cast<std::size_t>(i)]) ++out.symbolErrors;
    }
    return out;
}

// One symbol read from a store of constant samples (no level crossing in it), with the jitter of
// the previous symbol given: how many samples it took.
int SamplesTaken(const FskModeTraits& traits, FskModulation modulation, int jitter, bool haveSync) {
    CoreRig rig(traits);
    FskDecoderState& st = rig.core.State();
    st.modulation = modulation;
    st.jitter = jitter;
    st.lastSample = 1000;
    const std::vector<std::int32_t> samples(64, 1000);
    rig.core.Append(samples.data(), static_cast<int>(samples.size()));
    rig.core.GetSymbol(rig.core.Options(), st, haveSync);
    // The search consumes the jitter; a frame's reading leaves it alone.
    EXPECT_EQ(st.jitter, haveSync ? jitter : -1);
    return static_cast<int>(rig.core.Store().Consumed());
}

TEST(FskSymbolRecovery, TheSearchTakesOneSampleMoreOrFewerByThePreviousSymbolsFirstCrossing) {
    using M = FskModulation;
    const struct {
        const FskModeTraits* traits;
        M modulation;
        int jitter;
        int samples;
    } cases[] = {
        // 20 samples per symbol, whatever the modulation: a crossing at 7 to 10 adds a sample,
        // one at 11 to 14 drops one.
        {&kFskDpmrTraits, M::Gfsk, -1, 20}, {&kFskDpmrTraits, M::Gfsk, 6, 20},  {&kFskDpmrTraits, M::Gfsk, 7, 21},
        {&kFskDpmrTraits, M::Gfsk, 10, 21}, {&kFskDpmrTraits, M::Gfsk, 11, 19}, {&kFskDpmrTraits, M::Gfsk, 14, 19},
        {&kFskDpmrTraits, M::Gfsk, 15, 20}, {&kFskDpmrTraits, M::C4fm, 3, 20},  {&kFskDpmrTraits, M::Qpsk, 2, 20},
        // 10 samples per symbol, centre 4, by modulation.
        {&kFskDmrTraits, M::C4fm, -1, 10}, {&kFskDmrTraits, M::C4fm, 0, 10}, {&kFskDmrTraits, M::C4fm, 1, 11},
        {&kFskDmrTraits, M::C4fm, 4, 11},  {&kFskDmrTraits, M::C4fm, 5, 9},  {&kFskDmrTraits, M::C4fm, 9, 9},
        {&kFskDmrTraits, M::Gfsk, 2, 10},  {&kFskDmrTraits, M::Gfsk, 3, 11}, {&kFskDmrTraits, M::Gfsk, 4, 11},
        {&kFskDmrTraits, M::Gfsk, 5, 9},   {&kFskDmrTraits, M::Gfsk, 6, 9},  {&kFskDmrTraits, M::Gfsk, 7, 10},
        {&kFskDmrTraits, M::Qpsk, -1, 10}, {&kFskDmrTraits, M::Qpsk, 0, 9},  {&kFskDmrTraits, M::Qpsk, 3, 9},
        {&kFskDmrTraits, M::Qpsk, 4, 10},  {&kFskDmrTraits, M::Qpsk, 5, 11}, {&kFskDmrTraits, M::Qpsk, 9, 11},
        {&kFskNxdn96Traits, M::Gfsk, 3, 11}, {&kFskNxdn96Traits, M::Gfsk, 6, 9}, {&kFskNxdn96Traits, M::Gfsk, 8, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.traits->name) + " " + FskModulationName(c.modulation) + " jitter " +
                     std::to_string(c.jitter));
        EXPECT_EQ(SamplesTaken(*c.traits, c.modulation, c.jitter, false), c.samples);
        // With the sync held (a frame's dibits) the timing is never corrected.
        EXPECT_EQ(SamplesTaken(*c.traits, c.modulation, c.jitter, true), c.traits->samplesPerSymbol);
    }
}

TEST(FskSymbolRecovery, TheSymbolIsTheMeanOfItsAveragingWindow) {
    using M = FskModulation;
    constexpr int kPulse = 7000;
    const struct {
        int samplesPerSymbol;
        int centre;
        M modulation;
        std::vector<int> symbolOfPulseAt;  // the symbol when the pulse is at sample i, i = 0 ..
    } cases[] = {
        // Samples c-1 to c+2.
        {10, 4, M::C4fm, {0, 0, 0, 1750, 1750, 1750, 1750, 0, 0, 0}},
        // Samples c-1 and c+1.
        {10, 4, M::Gfsk, {0, 0, 0, 3500, 0, 3500, 0, 0, 0, 0}},
        {10, 4, M::Qpsk, {0, 0, 0, 3500, 0, 3500, 0, 0, 0, 0}},
        // 9, 10 and 11 and the modulation's samples: 9 and 11 count twice with GFSK.
        {20, 10, M::Gfsk, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2800, 1400, 2800, 0, 0, 0, 0, 0, 0, 0, 0}},
        {20, 10, M::C4fm, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2000, 2000, 2000, 1000, 0, 0, 0, 0, 0, 0, 0}},
        // 5 samples per symbol: sample 2 alone.
        {5, 2, M::C4fm, {0, 0, 7000, 0, 0}},
    };
    for (const auto& c : cases) {
        for (int at = 0; at < c.samplesPerSymbol; ++at) {
            SCOPED_TRACE(std::to_string(c.samplesPerSymbol) + " " + FskModulationName(c.modulation) + " pulse at " +
                         std::to_string(at));
            CoreRig rig(c.samplesPerSymbol == 20 ? kFskDpmrTraits : kFskDmrTraits);
            FskDecoderState& st = rig.core.State();
            st.samplesPerSymbol = c.samplesPerSymbol;
            st.symbolCentre = c.centre;
            st.modulation = c.modulation;
            std::vector<std::int32_t> samples(static_cast<std::size_t>(c.samplesPerSymbol), 0);
            samples[static_cast<std::size_t>(at)] = kPulse;
            rig.core.Append(samples.data(), c.samplesPerSymbol);
            EXPECT_EQ(rig.core.GetSymbol(rig.core.Options(), st, true), c.symbolOfPulseAt[static_cast<std::size_t>(at)]);
            EXPECT_EQ(rig.core.Store().Consumed(), c.samplesPerSymbol);
        }
    }
}

// Timing phases that fall between samples at both 10 and 20 samples per symbol.
constexpr double kPhases[] = {0.03, 0.29, 0.51, 0.77};

TEST(FskSymbolRecovery, OnACleanSignalEveryDibitIsRightOnceTheLevelsHaveConverged) {
    const struct {
        FskMode mode;
        std::vector<double> ppms;
    } cases[] = {
        {FskMode::Dmr, {-200.0, 0.0, 200.0}},
        {FskMode::Dpmr, {-200.0, 0.0, 200.0}},
        {FskMode::Nxdn96, {0.0}},
        {FskMode::Nxdn48, {0.0}},
    };
    std::uint32_t seed = 100;
    for (const auto& c : cases) {
        for (double phase : kPhases) {
            for (double ppm : c.ppms) {
                SCOPED_TRACE(std::string(GetFskModeTraits(c.mode).name) + " phase " + std::to_string(phase) + " ppm " +
                             std::to_string(ppm));
                const Outcome o = RoundTrip(c.mode, Signal::Clean, phase, ppm, ++seed);
                EXPECT_GE(o.framesChecked, kFrames - kConvergenceFrames - 1);
                EXPECT_TRUE(o.consecutive);
                EXPECT_EQ(o.symbolErrors, 0);
            }
        }
    }
}

// NXDN's timing (GFSK, and at 20 samples per symbol a correction only for crossings in the middle
// of the symbol) lets the sampling instant settle a quarter symbol or more off centre when the
// clock runs off, where the shaping filter's smoothing reaches a few inner symbols.
TEST(FskSymbolRecovery, NxdnWithAClockErrorLosesNoFrameAndFewSymbols) {
    std::uint32_t seed = 200;
    for (FskMode mode : {FskMode::Nxdn96, FskMode::Nxdn48}) {
        for (double phase : kPhases) {
            for (double ppm : {-200.0, 200.0}) {
                SCOPED_TRACE(std::string(GetFskModeTraits(mode).name) + " phase " + std::to_string(phase) + " ppm " +
                             std::to_string(ppm));
                const Outcome o = RoundTrip(mode, Signal::Clean, phase, ppm, ++seed);
                EXPECT_GE(o.framesChecked, kFrames - kConvergenceFrames - 1);
                EXPECT_TRUE(o.consecutive);
                EXPECT_LE(o.symbolErrors, o.framesChecked * 174 / 100);  // at most 1 %
            }
        }
    }
}

// The standards' pulses are not free of intersymbol interference without a matched receive
// filter, which this design does not have (its filters are plain low-passes); NXDN's x / sin x
// boost also lifts the sorted-history level estimate above the +3 level. The frames are still all
// found in order; the bounds are regression guards at about one and a half to two times the
// highest error rates measured (DMR 2.2 %, dPMR 0.3 % and up to 11 % and 21 % with the clock
// error, NXDN 10 to 13 %).
TEST(FskSymbolRecovery, OnTheStandardsShapingEveryFrameIsFoundInOrder) {
    const struct {
        FskMode mode;
        double ppm;
        double maxErrorRate;
    } cases[] = {
        {FskMode::Dmr, -200.0, 0.04},    {FskMode::Dmr, 0.0, 0.04},      {FskMode::Dmr, 200.0, 0.04},
        {FskMode::Dpmr, -200.0, 0.35},   {FskMode::Dpmr, 0.0, 0.01},     {FskMode::Dpmr, 200.0, 0.2},
        {FskMode::Nxdn96, -200.0, 0.2},  {FskMode::Nxdn96, 0.0, 0.2},    {FskMode::Nxdn96, 200.0, 0.2},
        {FskMode::Nxdn48, -200.0, 0.2},  {FskMode::Nxdn48, 0.0, 0.2},    {FskMode::Nxdn48, 200.0, 0.2},
    };
    std::uint32_t seed = 300;
    for (const auto& c : cases) {
        for (double phase : kPhases) {
            SCOPED_TRACE(std::string(GetFskModeTraits(c.mode).name) + " phase " + std::to_string(phase) + " ppm " +
                         std::to_string(c.ppm));
            const Outcome o = RoundTrip(c.mode, Signal::Generator, phase, c.ppm, ++seed);
            EXPECT_GE(o.framesChecked, kFrames - kConvergenceFrames - 1);
            EXPECT_TRUE(o.consecutive);
            const double symbols = static_cast<double>(o.framesChecked) * ChannelOf(c.mode, 1).frameDibits;
            EXPECT_LE(o.symbolErrors / symbols, c.maxErrorRate) << o.symbolErrors << " of " << symbols;
        }
    }
}

}  // namespace
