// ACARS, AIS, FSK, POCSAG and MPT-1327: discriminator and envelope levels for generated signals,
// and the ring-3 block cadence.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "signal/core/mode_table.h"
#include "signal/dsp/filter_taps.h"
#include "signal/frontends/acars_front_end.h"
#include "signal/frontends/ais_front_end.h"
#include "signal/frontends/fsk_front_end.h"
#include "signal/frontends/mpt_front_end.h"
#include "signal/frontends/pocsag_front_end.h"
#include "tests/frontends/front_end_harness.h"

using namespace fe_test;

namespace {
constexpr double kFs = gen::kTestSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The mode's front end fed with x; ring-3 blocks of the mode's decoder length are collected.
Collected RunMode(RadioMode mode, double offsetHz, double fs, const gen::IqBuffer& x, int audioFloats) {
    const DemodSetup s = ModeSetup(mode, offsetHz, fs);
    EXPECT_TRUE(s.valid);
    ReadyFrontEnd r(mode, s);
    EXPECT_EQ(r.setup, 1);
    return Feed(*r.fe, r.rings, x, GetModeInfo(mode).decoderValues, audioFloats);
}

double TapResponse(const double* taps, double hz, double rate) {
    std::complex<double> s = 0.0;
    for (int n = 0; n < kFirTaps; ++n) s += taps[n] * std::polar(1.0, -kTwoPi * hz * n / rate);
    return std::abs(s);
}

struct Stats {
    double mean = 0.0, spread = 0.0;
};
Stats Summary(const std::vector<double>& v, std::size_t skip) {
    Stats s;
    if (v.size() <= skip) return s;
    double lo = 1e300, hi = -1e300;
    for (std::size_t k = skip; k < v.size(); ++k) {
        s.mean += v[k];
        lo = std::min(lo, v[k]);
        hi = std::max(hi, v[k]);
    }
    s.mean /= static_cast<double>(v.size() - skip);
    s.spread = hi - lo;
    return s;
}
}  // namespace

// A carrier deltaHz above the selected channel: the discriminator front ends give the phase step of
// deltaHz at the rate where they discriminate, with their own scale.
TEST(DataFrontEnds, CarrierOffTheChannelGivesTheScaledPhaseStep) {
    struct Case {
        const char* name;
        RadioMode mode;
        double offsetHz, deltaHz, want;
        int audioFloats;
    };
    const std::vector<Case> cases = {
        {"AIS: 2 d at the input rate", RadioMode::Ais, -75000.0, 2000.0, 2.0 * kTwoPi * 2000.0 / kFs, CAisFrontEnd::kBlockSize},
        {"FSK: 2 d at the input rate", RadioMode::Dmr, 60000.0, -1944.0, 2.0 * kTwoPi * -1944.0 / kFs, 0},
        {"POCSAG: -d at 48 kHz", RadioMode::Pocsag, 150000.0, 3000.0, -kTwoPi * 3000.0 / 48000.0, CPocsagFrontEnd::kBlockSize},
        {"MPT: d at 12 kHz", RadioMode::Mpt1327, -20000.0, 1500.0, kTwoPi * 1500.0 / 12000.0, CMptFrontEnd::kBlockSize},
    };
    const std::size_t n = 16384 * 64;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const gen::IqBuffer x = gen::Carrier(kFs, n, c.offsetHz + c.deltaHz, 0.3);
        const Collected out = RunMode(c.mode, c.offsetHz, kFs, x, c.audioFloats);
        ASSERT_GT(out.decoder.size(), 4096u);
        const Stats st = Summary(out.decoder, out.decoder.size() / 2);
        EXPECT_NEAR(st.mean, c.want, 1e-3 * std::fabs(c.want));
        EXPECT_LT(st.spread, 1e-3 * std::fabs(c.want));
    }
}

TEST(DataFrontEnds, PocsagIsMinusHalfOfFskAtFortyEightKilohertzAndScalesWithTheRateElsewhere) {
    // The FSK front end discriminates at the input rate (times 2), the POCSAG front end at 48 kHz
    // (times -1): POCSAG / FSK = -Fs / 96000, which is -1/2 at Fs = 48 kHz.
    for (const double fs : {48000.0, kFs}) {
        SCOPED_TRACE(fs);
        const gen::IqBuffer x = gen::Carrier(fs, 16384 * (fs < 100000.0 ? 12 : 30), 2500.0, 0.5);
        const Collected fsk = RunMode(RadioMode::Dmr, 0.0, fs, x, 0);
        const Collected pocsag = RunMode(RadioMode::Pocsag, 0.0, fs, x, CPocsagFrontEnd::kBlockSize);
        ASSERT_FALSE(fsk.decoder.empty());
        ASSERT_FALSE(pocsag.decoder.empty());
        const double f = Summary(fsk.decoder, fsk.decoder.size() / 2).mean;
        const double p = Summary(pocsag.decoder, pocsag.decoder.size() / 2).mean;
        EXPECT_NEAR(p / f, -fs / 96000.0, 1e-3 * fs / 96000.0);
    }
}

// Generated modulations: the output follows the transmitted frequency (or, for ACARS, the AM
// audio) with the front end's scale.
namespace {
constexpr double kChannelOffset = 120000.0;
}

// AIS: GMSK 9600 bit/s, BT 0.4
TEST(DataFrontEnds, AisFollowsGmskFrequency) {
    const gen::SymbolClock clock{9600.0, 20.0, 0.001};
    const std::vector<int> bits = gen::RandomBits(6000, 1);
    const gen::IqBuffer x = gen::Gmsk(bits, clock, 0.4, kFs, -kChannelOffset, 0.5, 0.05);
    const std::vector<int> levels = [&] { std::vector<int> l; for (int b : bits) l.push_back(b ? 1 : -1); return l; }();
    const std::vector<double> f = gen::GaussianFrequency(levels, clock, 2400.0, 0.4, kFs, x.size());
    const Collected out = RunMode(RadioMode::Ais, -kChannelOffset, kFs, x, CAisFrontEnd::kBlockSize);
    const LevelFit fit = FitLevel(out.decoder, 48000.0, f, kFs, 0.01, 2000);
    EXPECT_GT(fit.correlation, 0.98);
    EXPECT_NEAR(fit.slope, 2.0 * kTwoPi / kFs, 0.05 * 2.0 * kTwoPi / kFs);
}

// DMR-style four-level FSK: 4800 symbol/s, 648 Hz per unit, RRC roll-off 0.2
TEST(DataFrontEnds, FskFollowsFourLevelRrcFrequency) {
    const gen::SymbolClock clock{4800.0, -30.0, 0.0};
    const std::vector<int> symbols = gen::RandomQuaternary(3000, 2);
    const gen::IqBuffer x = gen::Fsk4(symbols, clock, 648.0, 0.2, kFs, kChannelOffset, 0.5, 0.05);
    const std::vector<double> f = gen::RrcFrequency(symbols, clock, 648.0, 0.2, kFs, x.size());
    const Collected out = RunMode(RadioMode::Dmr, kChannelOffset, kFs, x, 0);
    const LevelFit fit = FitLevel(out.decoder, 48000.0, f, kFs, 0.01, 2000);
    EXPECT_GT(fit.correlation, 0.98);
    EXPECT_NEAR(fit.slope, 2.0 * kTwoPi / kFs, 0.05 * 2.0 * kTwoPi / kFs);
}

// POCSAG: NRZ 2-FSK 1200 bit/s, +-4.5 kHz
TEST(DataFrontEnds, PocsagFollowsNrzFrequencyInverted) {
    const gen::SymbolClock clock{1200.0, 0.0, 0.0};
    const std::vector<int> bits = gen::RandomBits(700, 3);
    const gen::IqBuffer x = gen::Fsk2(bits, clock, 4500.0, kFs, kChannelOffset, 0.5, 0.05);
    std::vector<int> levels;
    for (int b : bits) levels.push_back(b ? 1 : -1);
    const std::vector<double> f = gen::NrzFrequency(levels, clock, 4500.0, kFs, x.size());
    const Collected out = RunMode(RadioMode::Pocsag, kChannelOffset, kFs, x, CPocsagFrontEnd::kBlockSize);
    const LevelFit fit = FitLevel(out.decoder, 48000.0, f, kFs, 0.01, 2000);
    EXPECT_GT(-fit.correlation, 0.95);
    EXPECT_NEAR(fit.slope, -kTwoPi / 48000.0, 0.1 * kTwoPi / 48000.0);
}

// MPT 1327: FFSK 1200 bit/s, 1200 / 1800 Hz, on FM with 1.5 kHz deviation
TEST(DataFrontEnds, MptFollowsFfskAudio) {
    const gen::SymbolClock clock{1200.0, 50.0, 0.0};
    const std::vector<int> bits = gen::RandomBits(1200, 4);
    const gen::IqBuffer x = gen::FfskFm(bits, clock, 1200.0, 1800.0, 1500.0, kFs, -kChannelOffset, 0.5, 0.05);
    std::vector<double> f = gen::ToneKeyedAudio(bits, clock, 1200.0, 1800.0, kFs, x.size());
    for (auto& v : f) v *= 1500.0;
    const Collected out = RunMode(RadioMode::Mpt1327, -kChannelOffset, kFs, x, CMptFrontEnd::kBlockSize);
    const LevelFit fit = FitLevel(out.decoder, 12000.0, f, kFs, 0.01, 1000);
    EXPECT_GT(fit.correlation, 0.98);
    // The 257-tap low-pass at the input rate is not flat across the FM signal's band, which
    // takes a few percent off the recovered deviation.
    EXPECT_NEAR(fit.slope, kTwoPi / 12000.0, 0.1 * kTwoPi / 12000.0);
}

// ACARS: 2400 bit/s MSK tones (1200 / 2400 Hz) on AM; the envelope follows the audio
TEST(DataFrontEnds, AcarsFollowsTheAmAudio) {
    const gen::SymbolClock clock{2400.0, 0.0, 0.0};
    const std::vector<int> bits = gen::RandomBits(2400 * 3, 5);
    const gen::IqBuffer x = gen::MskAm(bits, clock, 1200.0, 2400.0, 0.5, kFs, kChannelOffset, 0.5, 0.1);
    const std::vector<double> audio = gen::ToneKeyedAudio(bits, clock, 1200.0, 2400.0, kFs, x.size());
    const Collected out = RunMode(RadioMode::Acars, kChannelOffset, kFs, x, CAcarsFrontEnd::kAudioSlot);
    ASSERT_GE(out.decoder.size(), 32768u);
    const LevelFit fit = FitLevel(out.decoder, 16000.0, audio, kFs, 0.01, 1000);
    EXPECT_GT(fit.correlation, 0.9);
    // Envelope scale: amplitude * depth times the response of both filters at the sidebands
    // (offset +- 1200 and +- 2400 Hz through the channel filter, 1200 and 2400 Hz through the
    // second stage). 257 taps at 1.024 MS/s are far from the nominal shapes, so the gains come
    // from the actual taps.
    double second[kFirTaps];
    ASSERT_EQ(design_second_stage_lowpass(6000.0, kFs, second), 1);
    CFilterTaps channel;
    ASSERT_EQ(channel.Design(ModeSetup(RadioMode::Acars, kChannelOffset, kFs).params), 1);
    double top = 0.0, bottom = 1e9;
    for (double f : {1200.0, 2400.0}) {
        const double sidebands = 0.5 * (TapResponse(channel.taps, kChannelOffset + f, kFs) +
                                        TapResponse(channel.taps, kChannelOffset - f, kFs));
        const double g = 0.5 * 0.5 * sidebands * TapResponse(second, f, kFs);
        top = std::max(top, g);
        bottom = std::min(bottom, g);
    }
    EXPECT_LE(fit.slope, 1.02 * top);
    EXPECT_GE(fit.slope, 0.98 * bottom);
    // The audio slots carry the same samples as the ring-3 blocks.
    ASSERT_EQ(out.audio.size(), out.decoder.size());
    for (std::size_t k = 0; k < out.audio.size(); ++k) ASSERT_EQ(out.audio[k], static_cast<float>(out.decoder[k]));
}

TEST(DataFrontEnds, PushRingThreeBlocksAtTheirCadence) {
    // At 1.024 MS/s a call makes 256 ACARS, 768 AIS/FSK/POCSAG and 192 MPT samples.
    struct Case {
        RadioMode mode;
        int calls, perCall, blockSize, audioFloats;
    };
    const std::vector<Case> cases = {
        {RadioMode::Acars, 300, 256, CAcarsFrontEnd::kBlockSize, CAcarsFrontEnd::kAudioSlot},
        {RadioMode::Ais, 64, 768, CAisFrontEnd::kBlockSize, CAisFrontEnd::kBlockSize},
        {RadioMode::Dmr, 100, 768, CFskFrontEnd::kBlockSize, 0},
        {RadioMode::Pocsag, 64, 768, CPocsagFrontEnd::kBlockSize, CPocsagFrontEnd::kBlockSize},
        {RadioMode::Mpt1327, 100, 192, CMptFrontEnd::kBlockSize, CMptFrontEnd::kBlockSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GetModeName(c.mode));
        const gen::IqBuffer x = gen::Carrier(kFs, 16384 * static_cast<std::size_t>(c.calls), 1000.0, 0.3);
        const Collected out = RunMode(c.mode, 0.0, kFs, x, c.audioFloats);
        int total = 0;
        for (int b : out.decoderBlocksPerCall) {
            EXPECT_LE(b, 1);
            total += b;
        }
        const int ideal = c.calls * c.perCall / c.blockSize;
        EXPECT_GE(total, ideal - 1);
        EXPECT_LE(total, ideal);
        if (c.mode == RadioMode::Acars) {
            // The first block completes after about 128 calls and goes out as 32 audio slots.
            int first = -1;
            for (std::size_t k = 0; k < out.decoderBlocksPerCall.size() && first < 0; ++k)
                if (out.decoderBlocksPerCall[k]) first = static_cast<int>(k) + 1;
            EXPECT_GE(first, 128);
            EXPECT_LE(first, 132);
            EXPECT_EQ(out.audioSlotsPerCall[static_cast<std::size_t>(first - 1)], 32);
        }
    }
}

TEST(DataFrontEnds, EmitEveryWholeBlockWhenOneCallMakesSeveral) {
    // At 192 kS/s one AIS call makes 4096 samples at 48 kHz (about one block); at 96 kS/s
    // (channel filter returning 32256 on some calls) several blocks can complete in one call.
    const double fs = 96000.0;
    const gen::IqBuffer x = gen::Carrier(fs, 16384 * 40, 1000.0, 0.3);
    const Collected out = RunMode(RadioMode::Ais, 0.0, fs, x, CAisFrontEnd::kBlockSize);
    int most = 0, total = 0;
    for (int b : out.decoderBlocksPerCall) {
        most = std::max(most, b);
        total += b;
    }
    EXPECT_GE(most, 2);
    const int ideal = static_cast<int>(16384.0 * 40 * 48000.0 / fs / 4096.0);
    EXPECT_GE(total, ideal - 2);
    EXPECT_LE(total, ideal);
}

TEST(DataFrontEnds, KeepProcessingWhenRingThreeIsFull) {
    // Nobody reads the rings: ring 3 holds 99 blocks, later pushes wait 5 ms and drop their block.
    const double fs = 192000.0;
    const DemodSetup s = ModeSetup(RadioMode::Pocsag, 0.0, fs);
    CPocsagFrontEnd fe;
    Rings rings;
    Connect(fe, rings);
    ASSERT_EQ(fe.Setup(s.params), 1);
    const gen::IqBuffer x = gen::Carrier(fs, 16384, 1000.0, 0.3);
    const std::vector<double> block = gen::SplitBlock(x, 0);
    for (int call = 0; call < 110; ++call) fe.Process(block.data(), block.data() + 16384, 16384);
    EXPECT_EQ(rings.Decoder()->Count(), CBlockRing::kSlots - 1);
    EXPECT_EQ(rings.Audio()->Count(), CBlockRing::kSlots - 1);
    Collected c;
    rings.Drain(c, CPocsagFrontEnd::kBlockSize, CPocsagFrontEnd::kBlockSize);
    fe.Process(block.data(), block.data() + 16384, 16384);
    fe.Process(block.data(), block.data() + 16384, 16384);
    EXPECT_GE(rings.Decoder()->Count(), 1);
}
