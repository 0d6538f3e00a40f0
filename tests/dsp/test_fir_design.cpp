// FIR design by frequency sampling: the window, the taps against an independent model of the
// design grid, the channel filter's branch choice, and the break-point clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "signal/dsp/filter_taps.h"

namespace {
constexpr double kPi = std::numbers::pi;

// Harris's 4-term Blackman-Harris window of period 256.
double HarrisWindow(int i) {
    const double x = 2.0 * kPi * i / 256.0;
    return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
}

// Taps from a magnitude grid M[0..1024] (M[k] at k/1024 of Nyquist) with a 128-sample linear
// phase, by direct inverse DFT of the Hermitian spectrum, then windowed.
std::vector<double> ModelTaps(const std::vector<double>& m) {
    std::vector<double> taps(kFirTaps);
    for (int n = 0; n < kFirTaps; ++n) {
        double sum = m[0] + m[1024] * std::cos(kPi * (n - 128));
        for (int k = 1; k < 1024; ++k) sum += 2.0 * m[k] * std::cos(2.0 * kPi * k * (n - 128) / 2048.0);
        taps[n] = sum / 2048.0 * HarrisWindow(n);
    }
    return taps;
}

std::vector<double> Design(std::vector<double> freq, std::vector<int> gain) {
    std::vector<double> taps(kFirTaps, 0.0);
    EXPECT_EQ(design_fir_frequency_sampling(freq.data(), gain.data(), static_cast<int>(freq.size()), taps.data()), 1);
    return taps;
}

double ResponseAt(const std::vector<double>& taps, double fractionOfNyquist) {
    std::complex<double> sum = 0.0;
    for (int n = 0; n < static_cast<int>(taps.size()); ++n) sum += taps[n] * std::polar(1.0, -kPi * fractionOfNyquist * n);
    return std::abs(sum);
}

void ExpectTapsNear(const std::vector<double>& got, const std::vector<double>& want, double tol) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t n = 0; n < got.size(); ++n) EXPECT_NEAR(got[n], want[n], tol) << "tap " << n;
}
}  // namespace

TEST(BlackmanHarrisWindow, HoldsHarrisCoefficientsAndIsSymmetric) {
    std::vector<double> w(kFirTaps);
    blackman_harris_window(w.data());
    for (int i = 0; i < kFirTaps; ++i) EXPECT_NEAR(w[i], HarrisWindow(i), 1e-15) << i;
    EXPECT_NEAR(w[0], 0.00006, 1e-15);
    EXPECT_NEAR(w[128], 1.0, 1e-15);
    for (int i = 0; i < kFirTaps; ++i) EXPECT_NEAR(w[i], w[256 - i], 1e-15) << i;
}

// Break points chosen half-way between grid points so that their grid index is unambiguous:
// point e (stored at grid index e - 1) for a frequency (e + 0.5) / 1025.
double GridFreq(int e) { return (e + 0.5) / 1025.0; }

TEST(FrequencySamplingDesign, MatchesTheGridModelForLowPassRampAndCoincidentBreakPoints) {
    struct Case {
        const char* name;
        std::vector<double> freq;
        std::vector<int> gain;
        std::vector<double> grid;  // M[0..1024]
    };
    std::vector<Case> cases;
    {   // flat to point 100, ramp over points 101..300 to zero
        std::vector<double> m(1025, 0.0);
        for (int k = 1; k <= 100; ++k) m[k - 1] = 1.0;
        for (int k = 101; k <= 300; ++k) m[k - 1] = 1.0 - (k - 101) / 199.0;
        cases.push_back({"ramp", {0.0, GridFreq(100), GridFreq(300), 1.0}, {1, 1, 0, 0}, m});
    }
    {   // band-pass: zero to point 400, ramp up to 450, flat to 500, ramp down to 550
        std::vector<double> m(1025, 0.0);
        for (int k = 401; k <= 450; ++k) m[k - 1] = (k - 401) / 49.0;
        for (int k = 451; k <= 500; ++k) m[k - 1] = 1.0;
        for (int k = 501; k <= 550; ++k) m[k - 1] = 1.0 - (k - 501) / 49.0;
        cases.push_back({"band-pass", {0.0, GridFreq(400), GridFreq(450), GridFreq(500), GridFreq(550), 1.0},
                         {0, 0, 1, 1, 0, 0}, m});
    }
    {   // the third break point falls on the second's grid point: it writes nothing, and the segment
        // after it starts one point later
        std::vector<double> m(1025, 0.0);
        for (int k = 1; k <= 307; ++k) m[k - 1] = 1.0;
        cases.push_back({"coincident", {0.0, 0.3, 0.3001, 1.0}, {1, 1, 0, 0}, m});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectTapsNear(Design(c.freq, c.gain), ModelTaps(c.grid), 1e-13);
    }
}

TEST(FrequencySamplingDesign, TapsAreSymmetricWithUnitPassbandAndDeepStopband) {
    const std::vector<double> taps = Design({0.0, 0.2, 0.25, 1.0}, {1, 1, 0, 0});
    for (int n = 0; n < kFirTaps; ++n) EXPECT_NEAR(taps[n], taps[256 - n], 1e-12) << n;
    EXPECT_NEAR(ResponseAt(taps, 0.0), 1.0, 1e-3);
    EXPECT_NEAR(ResponseAt(taps, 0.1), 1.0, 1e-3);
    for (double f : {0.3, 0.5, 0.8, 1.0}) EXPECT_LT(ResponseAt(taps, f), 1e-4) << f;
}

TEST(FrequencySamplingDesign, ClampsBreakPointsOutsideTheBand) {
    // Frequencies beyond Nyquist or below zero (a channel far outside the band) must not reach past
    // the grid; they act as 1.0 and 0.0.
    const std::vector<double> clamped = Design({0.0, 0.5, 1.0, 1.0}, {1, 1, 0, 0});
    ExpectTapsNear(Design({0.0, 0.5, 2.5, 40.0}, {1, 1, 0, 0}), clamped, 0.0);
    const std::vector<double> low = Design({0.0, 0.0, 0.5, 1.0}, {0, 0, 1, 1});
    ExpectTapsNear(Design({0.0, -3.0, 0.5, 1.0}, {0, 0, 1, 1}), low, 0.0);
}

TEST(FrequencySamplingDesign, RefusesUnusableArguments) {
    std::vector<double> taps(kFirTaps);
    const double nanFreq[3] = {0.0, std::nan(""), 1.0};
    const double infFreq[3] = {0.0, INFINITY, 1.0};
    const double ok[3] = {0.0, 0.5, 1.0};
    const int gain[3] = {1, 1, 0};
    EXPECT_EQ(design_fir_frequency_sampling(nanFreq, gain, 3, taps.data()), 0);
    EXPECT_EQ(design_fir_frequency_sampling(infFreq, gain, 3, taps.data()), 0);
    EXPECT_EQ(design_fir_frequency_sampling(ok, gain, 1, taps.data()), 0);
    EXPECT_EQ(design_fir_frequency_sampling(nullptr, gain, 3, taps.data()), 0);
}

TEST(SecondStageDesign, BreaksAtBandwidthAndBandwidthPlus1000OverTheRate) {
    std::vector<double> got(kFirTaps);
    ASSERT_EQ(design_second_stage_lowpass(14500.0, 96000.0, got.data()), 1);
    ExpectTapsNear(got, Design({0.0, 14500.0 / 96000.0, 15500.0 / 96000.0, 1.0}, {1, 1, 0, 0}), 0.0);
    EXPECT_EQ(design_second_stage_lowpass(6000.0, 0.0, got.data()), 0);
}

TEST(ChannelFilterDesign, ChoosesBranchAndTransitionFromTheParameters) {
    struct Case {
        const char* name;
        double fs, offset, bandwidth;
        std::vector<double> freq;  // the break points the design must use
        std::vector<int> gain;
    };
    const std::vector<Case> cases = {
        // band-pass: 100 kHz offset, 6 kHz wide, 500 Hz transition... at 1.024 MS/s the transition
        // is w/5 = 1200 Hz
        {"band-pass above 120 kHz", 1024000.0, 100000.0, 6000.0,
         {0.0, (200000.0 - 6000.0 - 2400.0) / 1024000.0, (200000.0 - 6000.0) / 1024000.0,
          (200000.0 + 6000.0) / 1024000.0, (200000.0 + 6000.0 + 2400.0) / 1024000.0, 1.0},
         {0, 0, 1, 1, 0, 0}},
        // w/5 = 6000 is limited to 5000 Hz
        {"transition limited to 5000 Hz", 1024000.0, 200000.0, 30000.0,
         {0.0, (400000.0 - 30000.0 - 10000.0) / 1024000.0, (400000.0 - 30000.0) / 1024000.0,
          (400000.0 + 30000.0) / 1024000.0, (400000.0 + 30000.0 + 10000.0) / 1024000.0, 1.0},
         {0, 0, 1, 1, 0, 0}},
        // exactly 120 kHz: 500 Hz transition; low-pass to the full bandwidth
        {"low-pass at 120 kHz", 120000.0, 0.0, 30000.0, {0.0, 0.5, 0.5 + 1000.0 / 120000.0, 1.0}, {1, 1, 0, 0}},
        // a - e - b exactly zero (all values exact in binary) takes the low-pass branch
        {"a-e-b zero is low-pass", 65536.0, 4596.0, 8192.0, {0.0, 0.25, 0.25 + 1000.0 / 65536.0, 1.0}, {1, 1, 0, 0}},
        {"one hertz more is band-pass", 65536.0, 4597.0, 8192.0,
         {0.0, 9194.0 / 65536.0 - 0.125 - 1000.0 / 65536.0, 9194.0 / 65536.0 - 0.125, 9194.0 / 65536.0 + 0.125,
          9194.0 / 65536.0 + 0.125 + 1000.0 / 65536.0, 1.0},
         {0, 0, 1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DemodParams p;
        p.sampleRate = c.fs;
        p.offsetHz = c.offset;
        p.bandwidthHz = c.bandwidth;
        CFilterTaps taps;
        ASSERT_EQ(taps.Design(p), 1);
        ASSERT_EQ(taps.count, kFirTaps);
        ExpectTapsNear(std::vector<double>(taps.taps, taps.taps + kFirTaps), Design(c.freq, c.gain), 1e-15);
    }
}

TEST(ChannelFilterDesign, FailsForAChannelOutsideTheBandAndReleasesCleanly) {
    struct Case {
        double fs, offset;
    };
    // The sound-card case: an offset of some 10^10 Hz at 48 kHz; an offset of exactly Fs/2; no rate.
    for (const Case c : {Case{48000.0, 2.4e10}, Case{1024000.0, 512000.0}, Case{0.0, 0.0}, Case{-48000.0, 0.0}}) {
        DemodParams p;
        p.sampleRate = c.fs;
        p.offsetHz = c.offset;
        p.bandwidthHz = 25000.0;
        CFilterTaps taps;
        EXPECT_EQ(taps.Design(p), 0) << c.fs << " " << c.offset;
        taps.Release();
        EXPECT_EQ(taps.count, 0);
        EXPECT_EQ(taps.taps, nullptr);
    }
}
