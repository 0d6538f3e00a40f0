// The phase-accumulator mixer and the one conversion of scaled samples to int32.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "signal/dsp/int32_sample.h"
#include "signal/dsp/mixer.h"

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}

TEST(PhaseAccumulatorMixer, WrapsInBothDirectionsAndStaysOnTheExactPhase) {
    for (const double step : {-kTwoPi * 100000.0 / 1024000.0, kTwoPi * 123457.0 / 1024000.0, -3.1, 3.1}) {
        SCOPED_TRACE(step);
        double phase = 0.0;
        std::vector<double> i(16384), q(16384);
        for (int call = 0; call < 64; ++call) {
            for (int k = 0; k < 16384; ++k) {
                i[k] = 1.0;
                q[k] = 0.0;
            }
            MixPhaseAccumulator(i.data(), q.data(), 16384, step, phase, i.data(), q.data());
            ASSERT_GE(phase, 0.0);
            ASSERT_LT(phase, kTwoPi);
        }
        // After 64 * 16384 samples the rotation equals the exactly reduced phase n * step.
        const long double n = 64.0L * 16384.0L;
        double exact = static_cast<double>(std::fmod(n * static_cast<long double>(step), static_cast<long double>(kTwoPi)));
        if (exact < 0) exact += kTwoPi;
        EXPECT_NEAR(std::remainder(phase - exact, kTwoPi), 0.0, 1e-8);
        EXPECT_NEAR(i.back(), std::cos(exact), 1e-8);
        EXPECT_NEAR(q.back(), std::sin(exact), 1e-8);
    }
}

TEST(PhaseAccumulatorMixer, RotatesEachSampleByItsOwnPhaseIntoSeparateOutputs) {
    // Sample k is turned by (k + 1) steps from the starting phase: x exp(j (phase0 + (k + 1) step)).
    const double step = -0.7, phase0 = 1.0;
    const int n = 300;
    std::vector<double> i(n), q(n), outI(n), outQ(n);
    for (int k = 0; k < n; ++k) {
        i[k] = 0.5 + 0.01 * k;
        q[k] = -0.25 + 0.02 * k;
    }
    double phase = phase0;
    MixPhaseAccumulator(i.data(), q.data(), n, step, phase, outI.data(), outQ.data());
    for (int k = 0; k < n; ++k) {
        const double a = phase0 + (k + 1) * step;
        ASSERT_NEAR(outI[k], i[k] * std::cos(a) - q[k] * std::sin(a), 1e-12) << k;
        ASSERT_NEAR(outQ[k], q[k] * std::cos(a) + i[k] * std::sin(a), 1e-12) << k;
    }
    EXPECT_EQ(i[0], 0.5) << "the inputs stay as they were";
    // Mixing in place gives the same values.
    double again = phase0;
    MixPhaseAccumulator(i.data(), q.data(), n, step, again, i.data(), q.data());
    EXPECT_EQ(i, outI);
    EXPECT_EQ(q, outQ);
    EXPECT_EQ(again, phase);
}

TEST(PhaseAccumulatorMixer, StepIsReducedBelowOneTurn) {
    EXPECT_NEAR(NormaliseMixerStep(kTwoPi + 0.5), 0.5, 1e-12);
    EXPECT_NEAR(NormaliseMixerStep(-3 * kTwoPi - 0.5), -0.5, 1e-12);
    EXPECT_EQ(NormaliseMixerStep(std::nan("")), 0.0);
    EXPECT_EQ(NormaliseMixerStep(INFINITY), 0.0);
    EXPECT_EQ(NormaliseMixerStep(0.25), 0.25);
}

TEST(TruncToInt32, TruncatesTowardZeroSaturatesAndTakesNaNAsZero) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        double x;
        std::int32_t want;
    };
    const Case cases[] = {
        {0.0, 0},          {-0.0, 0},         {0.999, 0},         {-0.999, 0},        {2048.5, 2048},
        {-1.2288, -1},     {65536.0, 65536},  {2147483646.9, 2147483646},             {2147483647.0, kMax},
        {2147483647.5, kMax}, {2147483648.0, kMax}, {1e30, kMax}, {INFINITY, kMax},   {-2147483648.0, kMin},
        {-2147483648.9, kMin}, {-1e30, kMin}, {-INFINITY, kMin}, {std::nan(""), 0},   {-std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.x), c.want) << c.x;
}
