// AM, NFM and WFM: a generated tone at a channel offset comes back at the audio rate, and the audio
// slots arrive at the cadence of their block size.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "signal/core/mode_table.h"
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
}  // namespace

TEST(AudioFrontEnds, ReturnAToneAtAChannelOffsetAtTheirAudioRate) {
    struct Case {
        RadioMode mode;
        double offsetHz, toneHz;
        double modulation;  // AM: depth; FM: deviation in Hz
    };
    // Channels above and below the centre (negative and positive mixer steps). The AM tones are
    // whole multiples of 250 Hz: the 64-sample mean removal at 16 kHz then takes nothing from them.
    const Case cases[] = {
        {RadioMode::Am, 100000.0, 1000.0, 0.4},     {RadioMode::Am, -230000.0, 1500.0, 0.4},
        {RadioMode::Nfm, -150000.0, 1000.0, 3000.0}, {RadioMode::Nfm, 240000.0, 1500.0, 2500.0},
        {RadioMode::Wfm, 200000.0, 1000.0, 75000.0}, {RadioMode::Wfm, -180000.0, 5000.0, 40000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GetModeName(c.mode) << " at " << c.offsetHz);
        const bool am = c.mode == RadioMode::Am;
        const DemodSetup s = ModeSetup(c.mode, c.offsetHz, kFs);
        ASSERT_TRUE(s.valid);
        ReadyFrontEnd r(c.mode, s);
        ASSERT_EQ(r.setup, 1);
        const double amplitude = am ? 0.5 : 0.7;
        const gen::IqBuffer x = am ? gen::AmTone(kFs, 16384 * 96, c.offsetHz, c.toneHz, c.modulation, amplitude)
                                   : gen::FmTone(kFs, 16384 * 48, c.offsetHz, c.toneHz, c.modulation, amplitude);
        const int slot = am ? CAmFrontEnd::kBlockSize : CFmFrontEnd::kBlockSize;
        const Collected out = Feed(*r.fe, r.rings, x, 0, slot);
        // After the filters have settled.
        const std::vector<double> audio = Tail(out.audio, am ? 4000 : 8192);
        ASSERT_GT(audio.size(), am ? 16000u : 40000u);
        const double rate = am ? CAmFrontEnd::kOutputRate : CFmFrontEnd::kOutputRate;
        const ToneFit fit = FitTone(audio, rate, c.toneHz);
        EXPECT_NEAR(fit.frequencyHz, c.toneHz, 1.0);
        EXPECT_GE(fit.snrDb, 30.0);
        double want = 0.0;
        if (am) {
            // Envelope level: amplitude * depth through the second stage's response at the tone, times 4096.
            double taps[kFirTaps];
            ASSERT_EQ(design_second_stage_lowpass(s.params.bandwidthHz, kFs, taps), 1);
            want = CAmFrontEnd::kAudioGain * amplitude * c.modulation * TapResponse(taps, c.toneHz, kFs);
        } else {
            // The discriminator gives the phase step per sample at the stage rate, times 15.
            const double stageRate = c.mode == RadioMode::Wfm ? kFmWideRate : kFmNarrowRate;
            want = CFmFrontEnd::kAudioGain * 2.0 * std::numbers::pi * c.modulation / stageRate;
        }
        EXPECT_NEAR(fit.amplitude, want, 0.03 * want);
    }
}

TEST(AudioFrontEnds, PushSlotsAtTheCadenceOfTheirBlocks) {
    // At 1.024 MS/s one call makes 256 AM samples (one 1024-slot about every 4 calls) and 1536 FM
    // samples (one 4096-slot about every 2.7 calls). Fewer come out over the run by what the second
    // stage's block and the resampler's delay hold back.
    struct Case {
        RadioMode mode;
        int perCall, slot, heldBack;
    };
    const int calls = 96;
    const gen::IqBuffer x = gen::Carrier(kFs, 16384 * calls, 0.0, 0.5);
    for (const Case c : {Case{RadioMode::Am, 256, CAmFrontEnd::kBlockSize, 2},
                         Case{RadioMode::Nfm, 1536, CFmFrontEnd::kBlockSize, 1},
                         Case{RadioMode::Wfm, 1536, CFmFrontEnd::kBlockSize, 1}}) {
        SCOPED_TRACE(GetModeName(c.mode));
        ReadyFrontEnd r(c.mode, ModeSetup(c.mode, 0.0, kFs));
        ASSERT_EQ(r.setup, 1);
        const Collected out = Feed(*r.fe, r.rings, x, 0, c.slot);
        int total = 0, gap = 0, worst = 0;
        for (std::size_t k = 0; k < out.audioSlotsPerCall.size(); ++k) {
            const int n = out.audioSlotsPerCall[k];
            EXPECT_LE(n, 1) << "call " << k;
            total += n;
            // Once running, a slot at least every ceil(slot / perCall) calls.
            gap = n ? 0 : gap + 1;
            if (k >= 8) worst = std::max(worst, gap);
        }
        EXPECT_GE(total, calls * c.perCall / c.slot - c.heldBack);
        EXPECT_LE(total, calls * c.perCall / c.slot);
        EXPECT_LE(worst, (c.slot + c.perCall - 1) / c.perCall);
    }
}
