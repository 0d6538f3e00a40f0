// AM, NFM and WFM: a generated tone at a channel offset comes back at the audio rate, and the audio
// slots arrive at the cadence of their block size.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "signal/dsp/filter_taps.h"
#include "signal/frontends/am_front_end.h"
#include "signal/frontends/fm_front_end.h"
#include "tests/frontends/front_end_harness.h"

using namespace fe_test;

namespace {
constexpr double kFs = gen::kTestSampleRate;

double TapResponse(const double* taps, double hz, double rate) {
    std::complex<double> s = 0.0;
    for (int n = 0; n < kFirTaps; ++n) s += taps[n] * std::polar(1.0, -2.0 * std::numbers::pi * hz * n / rate);
    return std::abs(s);
}

std::vector<double> Tail(const std::vector<float>& v, std::size_t skip) {
    return std::vector<double>(v.begin() + static_cast<long>(std::min(skip, v.size())), v.end());
}

// The audio slots over all calls; each call gives at most one.
int AudioSlotsAtMostOnePerCall(const Collected& out) {
    int total = 0;
    for (int n : out.audioSlotsPerCall) {
        EXPECT_LE(n, 1);
        total += n;
    }
    return total;
}
}  // namespace

TEST(AmFrontEnd, ReturnsAToneAtAChannelOffsetAtSixteenKilohertz) {
    struct Case {
        double offsetHz, toneHz;
    };
    // Channels above and below the centre (negative and positive mixer steps). The tones are whole
    // multiples of 250 Hz: the 64-sample mean removal at 16 kHz then takes nothing from them.
    for (const Case c : {Case{100000.0, 1000.0}, Case{-230000.0, 1500.0}}) {
        SCOPED_TRACE(c.offsetHz);
        const DemodSetup s = ModeSetup(RadioMode::Am, c.offsetHz, kFs);
        ASSERT_TRUE(s.valid);
        CAmFrontEnd fe;
        Rings rings;
        Connect(fe, rings);
        Tune(fe, s);
        ASSERT_EQ(fe.Setup(s.params), 1);
        const double amplitude = 0.5, depth = 0.4;
        const gen::IqBuffer x = gen::AmTone(kFs, 16384 * 96, c.offsetHz, c.toneHz, depth, amplitude);
        const Collected out = Feed(fe, rings, x, 0, CAmFrontEnd::kBlockSize);
        const std::vector<double> audio = Tail(out.audio, 4000);
        ASSERT_GT(audio.size(), 16000u);
        const ToneFit fit = FitTone(audio, CAmFrontEnd::kOutputRate, c.toneHz);
        EXPECT_NEAR(fit.frequencyHz, c.toneHz, 1.0);
        EXPECT_GE(fit.snrDb, 30.0);
        // Envelope level: amplitude * depth through the second stage's response at the tone, times 4096.
        double taps[kFirTaps];
        ASSERT_EQ(design_second_stage_lowpass(s.params.bandwidthHz, kFs, taps), 1);
        const double want = CAmFrontEnd::kAudioGain * amplitude * depth * TapResponse(taps, c.toneHz, kFs);
        EXPECT_NEAR(fit.amplitude, want, 0.03 * want);
    }
}

TEST(FmFrontEnd, ReturnsAToneAtAChannelOffsetAtNinetySixKilohertz) {
    struct Case {
        RadioMode mode;
        double offsetHz, toneHz, deviationHz, stageRate;
    };
    for (const Case c : {Case{RadioMode::Nfm, -150000.0, 1000.0, 3000.0, 96000.0},
                         Case{RadioMode::Nfm, 240000.0, 1500.0, 2500.0, 96000.0},
                         Case{RadioMode::Wfm, 200000.0, 1000.0, 75000.0, 400000.0},
                         Case{RadioMode::Wfm, -180000.0, 5000.0, 40000.0, 400000.0}}) {
        SCOPED_TRACE(c.offsetHz);
        const DemodSetup s = ModeSetup(c.mode, c.offsetHz, kFs);
        ASSERT_TRUE(s.valid);
        CFmFrontEnd fe;
        Rings rings;
        Connect(fe, rings);
        Tune(fe, s);
        ASSERT_EQ(fe.Setup(s.params), 1);
        EXPECT_EQ(fe.IsWide(), c.mode == RadioMode::Wfm);
        const gen::IqBuffer x = gen::FmTone(kFs, 16384 * 48, c.offsetHz, c.toneHz, c.deviationHz, 0.7);
        const Collected out = Feed(fe, rings, x, 0, CFmFrontEnd::kBlockSize);
        const std::vector<double> audio = Tail(out.audio, 8192);
        ASSERT_GT(audio.size(), 40000u);
        const ToneFit fit = FitTone(audio, CFmFrontEnd::kOutputRate, c.toneHz);
        EXPECT_NEAR(fit.frequencyHz, c.toneHz, 1.0);
        EXPECT_GE(fit.snrDb, 30.0);
        // The discriminator gives the phase step per sample at the stage rate, times 15.
        const double want = CFmFrontEnd::kAudioGain * 2.0 * std::numbers::pi * c.deviationHz / c.stageRate;
        EXPECT_NEAR(fit.amplitude, want, 0.03 * want);
    }
}

TEST(AudioFrontEnds, PushSlotsAtTheCadenceOfTheirBlocks) {
    // At 1.024 MS/s one call makes 256 AM samples (one 1024-slot about every 4 calls) and 1536 FM
    // samples (one 4096-slot about every 2.7 calls).
    const int calls = 96;
    const gen::IqBuffer x = gen::Carrier(kFs, 16384 * calls, 0.0, 0.5);
    {
        const DemodSetup s = ModeSetup(RadioMode::Am, 0.0, kFs);
        CAmFrontEnd fe;
        Rings rings;
        Connect(fe, rings);
        ASSERT_EQ(fe.Setup(s.params), 1);
        const Collected out = Feed(fe, rings, x, 0, CAmFrontEnd::kBlockSize);
        const int total = AudioSlotsAtMostOnePerCall(out);
        // Less the samples held in the second stage's block and the resampler's delay.
        EXPECT_GE(total, calls * 256 / 1024 - 2);
        EXPECT_LE(total, calls * 256 / 1024);
        // Once running, never more than 5 calls without a slot.
        int gap = 0, worst = 0;
        for (std::size_t k = 8; k < out.audioSlotsPerCall.size(); ++k) {
            gap = out.audioSlotsPerCall[k] ? 0 : gap + 1;
            worst = std::max(worst, gap);
        }
        EXPECT_LE(worst, 4);
    }
    {
        const DemodSetup s = ModeSetup(RadioMode::Nfm, 0.0, kFs);
        CFmFrontEnd fe;
        Rings rings;
        Connect(fe, rings);
        Tune(fe, s);
        ASSERT_EQ(fe.Setup(s.params), 1);
        const Collected out = Feed(fe, rings, x, 0, CFmFrontEnd::kBlockSize);
        const int total = AudioSlotsAtMostOnePerCall(out);
        EXPECT_GE(total, calls * 1536 / 4096 - 1);
        EXPECT_LE(total, calls * 1536 / 4096);
    }
}
