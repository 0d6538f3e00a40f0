// The pi/4-DQPSK demodulator on generated signals: error-free bits at high SNR, the bit error rate
// at moderate SNR against the differential-detection theory, carrier offset and clock error,
// zero input, the rates at the ends of the allowed range, restarts, and its matched filter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "signal/tetra/pi4_demodulator.h"
#include "signal/tetra/rrc_design.h"
#include "signal/tetra/tetra_demod_holder.h"
#include "tests/gen/tetra_modulator.h"
#include "tests/gen/tetra_pdu.h"
#include "tests/tetra/pi4_run.h"

namespace {

using namespace tetra_test;
using NS_HF_DSP::CPi4Demodulator;

constexpr double kFs = 1024000.0;

TEST(TetraPi4Demodulator, HighSnrMillionSymbolsWithoutErrorOrSlip) {
    const gen::TetraBits tx = gen::TetraPatternBits(2000000, 21);
    gen::TetraModulatorConfig cfg;
    cfg.channelOffsetHz = 150000.0;
    cfg.spanSymbols = 5;  // a shorter pulse keeps the 56 s of signal quick to generate
    cfg.noiseRms = gen::TetraNoiseRmsForEbN0(cfg.amplitude, 25.0, kFs, 18000.0);
    gen::TetraModulator mod(tx, cfg);
    Pi4Rig rig(kFs, 150000.0);
    ASSERT_EQ(rig.ready, 1);
    rig.Run(mod);
    const BitComparison c = CompareBits(tx, rig.bits, 4096, false);
    ASSERT_TRUE(c.aligned);
    EXPECT_GT(c.compared, 1990000u);
    EXPECT_EQ(c.errors, 0u);
}

// The detector decides each symbol's octant after the carrier loop, so its symbol errors are those
// of an 8-ary phase decision with a margin of pi/8: Ps ~ 2 Q(sqrt(2 Es/N0) sin(pi/8) / k), where the
// loop's tracking error (a first-order loop of gain 0.5 driven by the decision noise) adds
// Kp / (2 - Kp) = 1/3 of the noise variance: k = sqrt(4/3). A wrong octant makes both octant changes
// around it even, so it shows as two lost dibits (a slip of the bit stream), not as bit errors.
double OctantErrorTheory(double ebN0Db) {
    const double esN0 = 2.0 * std::pow(10.0, ebN0Db / 10.0);
    const double arg = std::sqrt(2.0 * esN0) * std::sin(std::numbers::pi / 8.0) / std::sqrt(4.0 / 3.0);
    return std::erfc(arg / std::sqrt(2.0));
}

TEST(TetraPi4Demodulator, ModerateSnrSymbolLossesFollowTheOctantDecisionTheory) {
    struct Row {
        double ebN0, lowFactor, highFactor;
    };
    for (const Row& r : {Row{12.0, 0.5, 2.0}, Row{15.0, 0.5, 4.0}}) {
        const gen::TetraBits tx = gen::TetraPatternBits(400000, 5);
        gen::TetraModulatorConfig cfg;
        cfg.channelOffsetHz = -60000.0;
        cfg.noiseRms = gen::TetraNoiseRmsForEbN0(cfg.amplitude, r.ebN0, kFs, 18000.0);
        cfg.seed = 9;
        gen::TetraModulator mod(tx, cfg);
        Pi4Rig rig(kFs, -60000.0);
        rig.Run(mod);
        const BitComparison c = CompareBits(tx, rig.bits, 4096, true);
        ASSERT_TRUE(c.aligned) << r.ebN0;
        EXPECT_GT(c.compared, 380000u) << "stays aligned to the end";
        const double lossRate = static_cast<double>(c.slips) / (static_cast<double>(c.compared) / 2.0);
        const double theory = OctantErrorTheory(r.ebN0);
        EXPECT_GT(lossRate, r.lowFactor * theory) << "Eb/N0 " << r.ebN0 << " dB";
        EXPECT_LT(lossRate, r.highFactor * theory) << "Eb/N0 " << r.ebN0 << " dB";
    }
}

TEST(TetraPi4Demodulator, TracksCarrierOffsetDriftAndClockError) {
    struct Row {
        const char* name;
        double carrierHz, driftHzPerSecond, ppm;
    };
    // Static offsets up to the carrier loop's pull-in (about 0.9 kHz at these gains); a carrier that
    // drifts to 1 kHz once the loop is locked; the symbol clock 50 ppm fast or slow.
    const Row rows[] = {{"+900 Hz", 900.0, 0.0, 0.0},           {"-900 Hz", -900.0, 0.0, 0.0},
                        {"drift to +1 kHz", 0.0, 1000.0, 0.0},  {"drift to -1 kHz", 0.0, -1000.0, 0.0},
                        {"+50 ppm", 0.0, 0.0, 50.0},            {"-50 ppm", 0.0, 0.0, -50.0},
                        {"drift to 1 kHz and 50 ppm", 0.0, 1000.0, 50.0}};
    for (const Row& r : rows) {
        const gen::TetraBits tx = gen::TetraPatternBits(40000, 8);  // 1.11 s
        gen::TetraModulatorConfig cfg;
        cfg.channelOffsetHz = 100000.0;
        cfg.carrierOffsetHz = r.carrierHz;
        cfg.carrierDriftHzPerSecond = r.driftHzPerSecond;
        cfg.clockErrorPpm = r.ppm;
        cfg.noiseRms = gen::TetraNoiseRmsForEbN0(cfg.amplitude, 25.0, kFs, 18000.0);
        gen::TetraModulator mod(tx, cfg);
        Pi4Rig rig(kFs, 100000.0);
        rig.Run(mod);
        const BitComparison c = CompareBits(tx, rig.bits, 4096, false);
        ASSERT_TRUE(c.aligned) << r.name;
        EXPECT_GT(c.compared, 30000u) << r.name;
        EXPECT_EQ(c.errors, 0u) << r.name;
    }
}

TEST(TetraPi4Demodulator, ZeroInputEmitsNothingAndLeavesTheLoopsUsable) {
    Pi4Rig rig(kFs, 100000.0);
    const std::vector<std::complex<double>> zeros(16384);
    for (int i = 0; i < 12; ++i) rig.Block(zeros);
    EXPECT_TRUE(rig.bits.empty());
    EXPECT_TRUE(std::isfinite(rig.demod.CarrierPhase()));
    EXPECT_TRUE(std::isfinite(rig.demod.TimingIntegrator()));
    EXPECT_TRUE(std::isfinite(rig.demod.Power()));
    // A signal after the silence is demodulated without error.
    const gen::TetraBits tx = gen::TetraPatternBits(80000, 3);
    gen::TetraModulatorConfig cfg;
    cfg.channelOffsetHz = 100000.0;
    gen::TetraModulator mod(tx, cfg);
    rig.Run(mod);
    const BitComparison c = CompareBits(tx, rig.bits, 8192, false);
    ASSERT_TRUE(c.aligned);
    EXPECT_EQ(c.errors, 0u);
}

TEST(TetraPi4Demodulator, LowestCommonRateDecimatesByOneAndStillDecodes) {
    constexpr double kLow = 192000.0;
    const gen::TetraBits tx = gen::TetraPatternBits(60000, 4);
    gen::TetraModulatorConfig cfg;
    cfg.sampleRate = kLow;
    cfg.channelOffsetHz = 40000.0;
    cfg.noiseRms = gen::TetraNoiseRmsForEbN0(cfg.amplitude, 30.0, kLow, 18000.0);
    gen::TetraModulator mod(tx, cfg);
    Pi4Rig rig(kLow, 40000.0);
    ASSERT_EQ(rig.ready, 1);
    EXPECT_EQ(rig.demod.DecimationFactor(), 1);
    EXPECT_NEAR(rig.demod.SamplesPerSymbol(), 10.6667, 1e-3);
    int maxDibits = 0;
    rig.Run(mod, [&](std::size_t) { maxDibits = std::max(maxDibits, rig.demod.LastDibitCount()); });
    EXPECT_GT(maxDibits, 2900) << "about 3048 symbols per block";
    // From the third block on (the first restart drops the samples collected beyond its block).
    const BitComparison c = CompareBits(tx, rig.bits, 16384, false);
    ASSERT_TRUE(c.aligned);
    EXPECT_EQ(c.errors, 0u);
}

TEST(TetraPi4Demodulator, BlockGeometryAtTheWorkingRate) {
    Pi4Rig rig(kFs, 100000.0);
    EXPECT_EQ(rig.demod.DecimationFactor(), 9);
    EXPECT_NEAR(rig.demod.SamplesPerSymbol(), 1024000.0 / 18000.0 / 9.0, 1e-12);
    const gen::TetraBits tx = gen::TetraPatternBits(20000, 4);
    gen::TetraModulatorConfig cfg;
    cfg.channelOffsetHz = 100000.0;
    gen::TetraModulator mod(tx, cfg);
    std::vector<int> shaped, dibits;
    rig.Run(mod, [&](std::size_t) {
        shaped.push_back(rig.demod.LastShapedCount());
        dibits.push_back(rig.demod.LastDibitCount());
    });
    // Every second call completes a block: 3564 or 7128 matched-filter samples, ~571 symbols.
    int blocks = 0;
    for (std::size_t i = 1; i < shaped.size(); ++i) {
        if (shaped[i] == shaped[i - 1] && dibits[i] == dibits[i - 1]) continue;
        EXPECT_TRUE(shaped[i] == 3564 || shaped[i] == 7128) << shaped[i];
        // 3564 matched-filter samples hold about 564 symbols (S = 6.32); a double block twice as many.
        // (once acquired, and while the signal lasts)
        if (i >= 6 && i + 4 < shaped.size()) {
            EXPECT_NEAR(dibits[i], 564.0 * shaped[i] / 3564, 12) << i;
        }
        ++blocks;
    }
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(rig.demod.Restarts(), 1);
}

TEST(TetraPi4Demodulator, ChangingTheCorrectionRestartsAndMixesItAway) {
    const gen::TetraBits tx = gen::TetraPatternBits(120000, 6);
    gen::TetraModulatorConfig cfg;
    cfg.channelOffsetHz = 100000.0;
    cfg.carrierOffsetHz = 3000.0;  // beyond what the carrier loop pulls in alone
    gen::TetraModulator mod(tx, cfg);
    Pi4Rig rig(kFs, 100000.0);
    for (std::size_t block = 0;; ++block) {
        auto x = mod.Next(16384);
        if (x.empty()) break;
        rig.Block(x, 3000.0);
    }
    EXPECT_EQ(rig.demod.Restarts(), 1);
    const BitComparison c = CompareBits(tx, rig.bits, 8192, false);
    ASSERT_TRUE(c.aligned);
    EXPECT_EQ(c.errors, 0u);
    rig.Block(std::vector<std::complex<double>>(16384), 0.0);
    rig.Block(std::vector<std::complex<double>>(16384), 0.0);
    EXPECT_EQ(rig.demod.Restarts(), 2) << "a new correction makes the next block a restart";
}

TEST(TetraPi4Demodulator, ConstantCarrierAtTheChannelGivesNoDibits) {
    Pi4Rig rig(kFs, 100000.0);
    std::vector<std::complex<double>> x(16384);
    for (int b = 0; b < 8; ++b) {
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = std::polar(0.5, 2 * std::numbers::pi * 100000.0 * static_cast<double>(b * 16384 + static_cast<int>(i)) / kFs);
        rig.Block(x);
    }
    EXPECT_EQ(rig.demod.LastDibitCount(), 0);
    EXPECT_TRUE(rig.bits.empty());
}

TEST(TetraPi4Demodulator, SetupRefusesRatesBelowSixSamplesPerSymbol) {
    CPi4Demodulator d;
    EXPECT_EQ(d.Setup(TetraParams(100000.0, 0.0)), 0);
    EXPECT_FALSE(d.IsSetUp());
    std::vector<double> v(16384, 0.25);
    d.PutSamples(v.data(), v.data(), 16384);
    EXPECT_EQ(d.Process(), 1);
    EXPECT_EQ(d.Setup(TetraParams(108000.0, 0.0)), 1);
    EXPECT_TRUE(d.IsSetUp());
    EXPECT_EQ(d.DecimationFactor(), 1);
    d.Release();
    EXPECT_FALSE(d.IsSetUp());
    d.Release();
}

TEST(TetraPi4Demodulator, HostileInputValuesAreHarmless) {
    Pi4Rig rig(kFs, 100000.0);
    std::vector<double> v(16384), w(16384);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = i % 3 == 0 ? 1e300 : i % 3 == 1 ? -INFINITY : NAN;
        w[i] = i % 2 == 0 ? NAN : INFINITY;
    }
    for (int b = 0; b < 6; ++b) {
        // Short, overlong and negative counts, and no samples at all.
        const int counts[] = {16384, 16383, 1 << 20, -3, 16384, 1};
        rig.demod.PutSamples(v.data(), w.data(), counts[b]);
        rig.demod.Process();
        rig.demod.PutSamples(nullptr, w.data(), 16384);
        rig.demod.Process();
    }
    EXPECT_TRUE(std::isfinite(rig.demod.CarrierPhase()));
    EXPECT_TRUE(std::isfinite(rig.demod.Power()));
}

// The demodulator collects whatever counts it is given into its 32,512-sample blocks: input cut
// into short calls decodes as whole blocks do (only the samples that the first block's restart
// drops differ, so the streams are compared with the sent bits, not with each other).
TEST(TetraPi4Demodulator, ShortCallsDecodeAsWholeBlocksDo) {
    const gen::TetraBits tx = gen::TetraPatternBits(40000, 12);
    gen::TetraModulatorConfig cfg;
    cfg.channelOffsetHz = 100000.0;
    cfg.noiseRms = gen::TetraNoiseRmsForEbN0(cfg.amplitude, 20.0, kFs, 18000.0);
    auto run = [&](std::initializer_list<int> counts) {
        gen::TetraModulator mod(tx, cfg);
        Pi4Rig rig(kFs, 100000.0);
        const int* next = counts.begin();
        for (;;) {
            const int n = *next;
            next = next + 1 == counts.end() ? counts.begin() : next + 1;
            const auto x = mod.Next(static_cast<std::size_t>(n));
            if (x.empty()) break;
            std::vector<double> i(x.size()), q(x.size());
            for (std::size_t k = 0; k < x.size(); ++k) {
                i[k] = x[k].real();
                q[k] = x[k].imag();
            }
            rig.demod.PutSamples(i.data(), q.data(), static_cast<int>(x.size()));
            rig.demod.SetParameters(1, 18000.0, 0.0);
            rig.demod.Process();
            rig.Drain();
        }
        return rig.bits;
    };
    const std::vector<std::uint8_t> whole = run({16384});
    const std::vector<std::uint8_t> cut = run({5000, 16384, 700, 12000});
    ASSERT_GE(whole.size(), 32768u);
    EXPECT_GE(cut.size(), whole.size() - 4096);
    for (const auto* rx : {&whole, &cut}) {
        const BitComparison c = CompareBits(tx, *rx, 4096, false);
        ASSERT_TRUE(c.aligned);
        EXPECT_GT(c.compared, 28000u);
        EXPECT_EQ(c.errors, 0u);
    }
}

TEST(TetraPi4Demodulator, OctantChangesMapToDibits) {
    struct Row {
        int change, dibit;
    };
    const Row rows[] = {{1, 0}, {-7, 0}, {3, 1}, {-5, 1}, {-3, 3}, {5, 3}, {-1, 2}, {7, 2},
                        {0, -1}, {2, -1}, {-2, -1}, {4, -1}, {-4, -1}, {6, -1}, {-6, -1}};
    for (const Row& r : rows) EXPECT_EQ(CPi4Demodulator::PhaseStepToDibit(r.change), r.dibit) << r.change;
}

TEST(TetraPi4Demodulator, ShapingTapsAreTheRootRaisedCosineIncludingItsSingularPoints) {
    for (double s : {6.0, 1.4}) {  // at 1.4 samples per symbol taps land on t = +-1/(4 beta)
        DemodParams p;
        p.samplesPerSymbol = s;
        CFilterTaps taps;
        ASSERT_EQ(rrc_design(p, taps), 1);
        ASSERT_EQ(taps.count, 49);
        for (int i = 0; i < 49; ++i) {
            const double t = (i - 24) / s;
            EXPECT_NEAR(taps.taps[i], gen::TetraRrcPulse(t, 0.35) / s, 2e-7) << "s " << s << " tap " << i;
        }
    }
    DemodParams bad;
    bad.filterOrder = -1.0;
    CFilterTaps taps;
    EXPECT_EQ(rrc_design(bad, taps), 0);
    EXPECT_EQ(taps.count, 0);
}

}  // namespace

namespace {

TEST(TetraDemodHolder, CreatesFeedsAndReleasesTheDemodulator) {
    CBlockRing ring(kTetraBitsSlotBytes);
    CTetraDemodHolder holder;
    EXPECT_EQ(holder.Setup(tetra_test::TetraParams(100000.0, 0.0), ring), 0) << "below six samples per symbol";
    EXPECT_FALSE(holder.IsSetUp());
    std::vector<double> i(NS_HF_DSP::kPi4InputSamples, 0.0), q(NS_HF_DSP::kPi4InputSamples, 0.0);
    holder.Process(i.data(), q.data(), NS_HF_DSP::kPi4InputSamples);  // nothing to feed: harmless

    ASSERT_EQ(holder.Setup(tetra_test::TetraParams(kFs, 100000.0), ring), 1);
    ASSERT_TRUE(holder.IsSetUp());
    EXPECT_EQ(holder.Demodulator()->DecimationFactor(), 9);
    const gen::TetraBits tx = gen::TetraPatternBits(30000, 2);
    gen::TetraModulatorConfig cfg;
    cfg.channelOffsetHz = 100000.0;
    gen::TetraModulator mod(tx, cfg);
    std::vector<std::uint8_t> rx;
    std::vector<std::uint8_t> slot(NS_HF_DSP::kPi4BitsPerSlot);
    for (;;) {
        const auto x = mod.Next(NS_HF_DSP::kPi4InputSamples);
        if (x.empty()) break;
        std::fill(i.begin(), i.end(), 0.0);
        std::fill(q.begin(), q.end(), 0.0);
        for (std::size_t k = 0; k < x.size(); ++k) {
            i[k] = x[k].real();
            q[k] = x[k].imag();
        }
        holder.Process(i.data(), q.data(), NS_HF_DSP::kPi4InputSamples);
        while (ring.PopBlock(slot.data(), slot.size(), 0)) rx.insert(rx.end(), slot.begin(), slot.end());
    }
    const auto c = tetra_test::CompareBits(tx, rx, 4096, false);
    ASSERT_TRUE(c.aligned);
    EXPECT_EQ(c.errors, 0u);

    holder.Release();
    EXPECT_FALSE(holder.IsSetUp());
    holder.Process(i.data(), q.data(), NS_HF_DSP::kPi4InputSamples);
    EXPECT_EQ(ring.Count(), 0);
}

}  // namespace
