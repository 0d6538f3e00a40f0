// The recursive oscillator and the block-mean removal.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "signal/dsp/block_mean.h"
#include "signal/dsp/nco.h"

TEST(Nco, SetFrequencyStartsAZeroPhasorAndKeepsTheStepWithoutARate) {
    // The braces zero the fields, so the step is known to be 0 before any rate has been given.
    CNco nco{};
    nco.SetFrequency(1000.0, 0.0);
    EXPECT_EQ(nco.phasorRe, 1.0);
    EXPECT_EQ(nco.phasorIm, 0.0);
    EXPECT_EQ(nco.stepRe, 0.0);
    EXPECT_EQ(nco.stepIm, 0.0);

    nco.SetFrequency(1000.0, 8000.0);
    // 1000 / 8000 is an eighth of a turn per sample. The wanted value goes through float and back
    // because the step keeps only single precision.
    EXPECT_EQ(nco.stepRe, static_cast<double>(static_cast<float>(std::cos(2.0 * std::numbers::pi * 1000.0 / 8000.0))));
    EXPECT_EQ(nco.stepIm, static_cast<double>(static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 / 8000.0))));
    const double re = nco.stepRe, im = nco.stepIm;
    // A zero rate gives no usable angle, so the old step stays, yet the new frequency and rate are
    // still stored.
    nco.SetFrequency(-3000.0, 0.0);
    EXPECT_EQ(nco.stepRe, re);
    EXPECT_EQ(nco.stepIm, im);
    EXPECT_EQ(nco.frequency, -3000.0);
    EXPECT_EQ(nco.sampleRate, 0.0);
}

TEST(Nco, MixesAtTheSinglePrecisionStepWithMagnitudeSettlingAtRootPointNineFive) {
    CNco nco{};
    const double f = -12345.0, fs = 1024000.0;
    nco.SetFrequency(f, fs);
    // The step is held in single precision: both parts are floats, and the phase advances by their angle.
    EXPECT_EQ(nco.stepRe, static_cast<double>(static_cast<float>(nco.stepRe)));
    EXPECT_EQ(nco.stepIm, static_cast<double>(static_cast<float>(nco.stepIm)));
    EXPECT_NE(nco.stepRe, std::cos(2 * std::numbers::pi * f / fs));
    const double stepAngle = std::atan2(nco.stepIm, nco.stepRe);
    std::vector<double> i(kNcoBlockSamples), q(kNcoBlockSamples);
    double previous = 0.0;
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < kNcoBlockSamples; ++k) {
            i[k] = 1.0;
            q[k] = 0.0;
        }
        nco.MixBlock(i.data(), q.data(), kNcoBlockSamples);
        for (int k = 0; k < kNcoBlockSamples; ++k) {
            const double angle = std::atan2(q[k], i[k]);
            if (b > 0 || k > 0) {
                const double advance = std::remainder(angle - previous, 2 * std::numbers::pi);
                ASSERT_NEAR(advance, stepAngle, 1e-9) << b << " " << k;
            } else {
                ASSERT_NEAR(angle, stepAngle, 1e-9);  // the first sample already carries one step
            }
            previous = angle;
        }
    }
    const double magnitude = std::hypot(i.back(), q.back());
    EXPECT_NEAR(magnitude, std::sqrt(0.95), 1e-6);
    EXPECT_NEAR(std::hypot(nco.phasorRe, nco.phasorIm), std::sqrt(0.95), 1e-6);
}

// The oscillator's arithmetic, written out from its definition in complex numbers: per sample
// w = phasor * step, g = 1.95f - |w|^2 (the single-precision constant widened), phasor = g w,
// x = x * phasor. The mixer must give exactly these values, whatever block lengths it is called with.
TEST(Nco, MixesExactlyByTheRecursionAcrossCallsOfAnyLength) {
    CNco nco{};
    nco.SetFrequency(-100000.0, 1024000.0);
    const std::complex<double> step(nco.stepRe, nco.stepIm);
    std::complex<double> phasor = 1.0;
    std::vector<double> i(kNcoBlockSamples), q(kNcoBlockSamples);
    for (const int count : {kNcoBlockSamples, 1000, 1, 0, 16000}) {
        SCOPED_TRACE(count);
        for (int k = 0; k < count; ++k) {
            i[k] = std::cos(0.001 * k) * (1.0 + 0.1 * k);
            q[k] = std::sin(0.003 * k) - 0.5;
        }
        const std::vector<double> inI = i, inQ = q;
        nco.MixBlock(i.data(), q.data(), count);
        for (int k = 0; k < count; ++k) {
            const std::complex<double> w = phasor * step;
            phasor = (static_cast<double>(1.95f) - std::norm(w)) * w;
            const std::complex<double> x = std::complex<double>(inI[k], inQ[k]) * phasor;
            ASSERT_EQ(i[k], x.real()) << k;
            ASSERT_EQ(q[k], x.imag()) << k;
        }
        for (int k = count; k < kNcoBlockSamples; ++k) ASSERT_EQ(i[k], inI[k]) << "beyond the count: untouched";
        EXPECT_EQ(nco.phasorRe, phasor.real());
        EXPECT_EQ(nco.phasorIm, phasor.imag());
    }
}

TEST(BlockMean, RemovesTheMeanOfEachGroupOfSixtyFour) {
    // 3.25 and its 64-fold sum are exact in binary, so the result can be compared with exactly
    // zero. Input and output are the same array here, which covers use in place.
    std::vector<double> constant(32768, 3.25);
    remove_block_mean(constant.data(), constant.data(), 32768);
    for (double v : constant) ASSERT_EQ(v, 0.0);

    // Each group its own constant plus a ramp: each group keeps only its own ramp minus its mean.
    std::vector<double> in(1024), out(1024);
    // The ramp 0..63 has mean 31.5. For i = 65 the input is 93.5 and the group mean 93 + 15.75 =
    // 108.75, so -15.25 must remain.
    for (int i = 0; i < 1024; ++i) in[i] = 100.0 * (i / 64) - 7.0 + 0.5 * (i % 64);
    remove_block_mean(in.data(), out.data(), 1024);
    for (int i = 0; i < 1024; ++i) ASSERT_NEAR(out[i], 0.5 * (i % 64) - 0.5 * 31.5, 1e-12) << i;
}
