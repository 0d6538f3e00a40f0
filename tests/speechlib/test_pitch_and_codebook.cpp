// Pitch lag decoding, the adaptive codebook, the shaping filter with pitch sharpening and the
// four-pulse code vector.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "speechlib/codebook.h"
#include "speechlib/decoder_state.h"
#include "speechlib/pitch.h"

namespace {

using vostrel::kSubframeLength;

// The lag is t0 + fraction / 3 samples with a fraction of -1, 0 or 1, so 84 2/3 is written as t0 =
// 85 with fraction -1.
struct LagCase {
    int index;
    int t0;
    int fraction;
};

TEST(PitchLag, FirstSubframeIndexesAtTheEdges) {
    // Indexes 196 and 197 lie on either side of the change of resolution: 84 2/3 is the last lag
    // reached in steps of a third, and 85 the first of the whole-sample lags.
    const LagCase cases[] = {{0, 19, 1}, {1, 20, -1}, {2, 20, 0}, {196, 85, -1}, {197, 85, 0}, {255, 143, 0}};
    for (const LagCase& c : cases) {
        const vostrel::PitchLag lag = vostrel::DecodeFirstLag(c.index);
        EXPECT_EQ(lag.t0, c.t0) << c.index;
        EXPECT_EQ(lag.fraction, c.fraction) << c.index;
    }
}

TEST(PitchLag, FirstSubframeStepsByThirdsThenByWholeSamples) {
    // Index P codes the lag 19 1/3 + P/3 up to 196, then P - 112.
    for (int p = 0; p < 256; ++p) {
        const vostrel::PitchLag lag = vostrel::DecodeFirstLag(p);
        ASSERT_GE(lag.fraction, -1);
        ASSERT_LE(lag.fraction, 1);
        // Counting in thirds puts both fields on one integer scale. Index 0 is 19 1/3, or 58
        // thirds; index 196 gives 254, which is 3 * 85 - 1.
        const int thirds = 3 * lag.t0 + lag.fraction;
        ASSERT_EQ(thirds, p <= 196 ? 58 + p : 3 * (p - 112)) << p;
    }
}

TEST(PitchLag, WindowStartIsClampedToTheLagRange) {
    // The start is five below the lag, held within 20 to 134. The upper limit keeps start + 9 at
    // 143 or less. A lag of 144 is included because a difference index of 31 in the topmost window
    // yields t0 = 144 with fraction -1.
    const int cases[][2] = {{19, 20}, {25, 20}, {26, 21}, {60, 55}, {138, 133}, {139, 134}, {143, 134}, {144, 134}};
    for (const auto& c : cases) {
        EXPECT_EQ(vostrel::LagWindowStart(c[0]), c[1]) << c[0];
    }
}

TEST(PitchLag, DifferenceIndexesStepByThirdsAcrossTheWindow) {
    for (int start : {20, 55, 134}) {
        const vostrel::PitchLag first = vostrel::DecodeLagDifference(0, start);
        EXPECT_EQ(first.t0, start - 1);
        EXPECT_EQ(first.fraction, 1);  // start - 2/3
        const vostrel::PitchLag last = vostrel::DecodeLagDifference(31, start);
        EXPECT_EQ(last.t0, start + 10);
        EXPECT_EQ(last.fraction, -1);  // start + 9 2/3
        for (int p = 0; p < 32; ++p) {
            const vostrel::PitchLag lag = vostrel::DecodeLagDifference(p, start);
            // From start - 2/3 each index adds a third. With start 55, index 2 gives 165 thirds,
            // which is exactly lag 55.
            ASSERT_EQ(3 * lag.t0 + lag.fraction, 3 * start - 2 + p) << p;
            ASSERT_GE(lag.fraction, -1);
            ASSERT_LE(lag.fraction, 1);
        }
    }
}

TEST(AdaptiveCodebook, IntegerLagCopiesAndRepeatsForShortLags) {
    std::mt19937 rng(8);
    for (int t0 : {19, 25, 59, 60, 100, 144}) {
        std::vector<std::int16_t> exc(vostrel::kExcitationLength);
        for (int i = 0; i < vostrel::kExcitationHistory; ++i) exc[i] = static_cast<std::int16_t>(rng());
        // A copy of the history from before the call, so that the expected values do not depend on
        // what the call leaves there.
        const std::vector<std::int16_t> before = exc;
        vostrel::AdaptiveCodebook(exc.data(), vostrel::kExcitationHistory, {t0, 0});
        for (int n = 0; n < kSubframeLength; ++n) {
            const int src = vostrel::kExcitationHistory + n - t0;
            // For lags under 60 the source is the vector itself, `t0` samples earlier.
            const std::int16_t expected = src < vostrel::kExcitationHistory ? before[src] : exc[src];
            ASSERT_EQ(exc[vostrel::kExcitationHistory + n], expected) << "t0 " << t0 << " n " << n;
        }
    }
}

TEST(AdaptiveCodebook, FractionalLagsDelayASinusoidByAThirdOfASample) {
    // A 300 Hz tone in the history; the interpolated vector must be that tone delayed by t0 +- 1/3.
    const double w = 2.0 * M_PI * 300.0 / 8000.0;
    // The lag exceeds the subframe by 30 samples, so an interpolation that reaches a few samples
    // past the delayed position still reads the tone and not the vector being written.
    const int t0 = 90;
    for (int fraction : {1, -1}) {
        std::vector<std::int16_t> exc(vostrel::kExcitationLength, 0);
        for (int i = 0; i < vostrel::kExcitationHistory; ++i) {
            exc[i] = static_cast<std::int16_t>(std::lround(10000.0 * std::sin(w * i)));
        }
        vostrel::AdaptiveCodebook(exc.data(), vostrel::kExcitationHistory, {t0, fraction});
        for (int n = 0; n < kSubframeLength; ++n) {
            const double delay = t0 + fraction / 3.0;
            const double expected = 10000.0 * std::sin(w * (vostrel::kExcitationHistory + n - delay));
            // The tone changes by up to about 2356 per sample, so a third of a sample is worth up
            // to about 785. A tolerance of 30 therefore tells the two fractions apart from each
            // other and from the integer lag.
            ASSERT_NEAR(exc[vostrel::kExcitationHistory + n], expected, 30.0) << "fraction " << fraction << " n " << n;
        }
    }
}

TEST(ShapingResponse, SharpensOnlyLagsShorterThanTheSubframe) {
    const std::int16_t a[11] = {4096, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // A(z) = 1
    vostrel::DecoderState s;
    vostrel::ResetDecoderState(s);
    struct Case {
        int t0;
        std::vector<std::pair<int, int>> nonZero;  // (n, h[n])
    };
    // With A(z) = 1 the filter passes a single pulse, which leaves only the sharpening visible. It
    // is recursive: the value at 50 is 0.8 of the one at 25, not of the first pulse. A lag of 59
    // still reaches the last sample, while an echo at 60 would fall outside.
    const Case cases[] = {
        {25, {{0, 4096}, {25, 3277}, {50, 2621}}},  // 0.8 and 0.64 of the pulse, Q15 truncation
        {59, {{0, 4096}, {59, 3277}}},
        {60, {{0, 4096}}},
        {143, {{0, 4096}}},
    };
    for (const Case& c : cases) {
        std::int16_t h[kSubframeLength];
        vostrel::ShapingResponse(a, s.numeratorPowers, s.denominatorPowers, c.t0, h);
        // The full-length vector also requires zero at each sample that the case does not list.
        std::vector<int> expected(kSubframeLength, 0);
        for (auto [n, v] : c.nonZero) expected[n] = v;
        for (int n = 0; n < kSubframeLength; ++n) {
            ASSERT_EQ(h[n], expected[n]) << "t0 " << c.t0 << " n " << n;
        }
    }
}

TEST(ShapingResponse, FollowsTheWeightedFilterModel) {
    // A(z) = 1 - 1.2 z^-1 + 0.5 z^-2 (Q12): compare with A(z/0.75) / A(z/0.85) in double precision.
    const std::int16_t a[11] = {4096, -4915, 2048, 0, 0, 0, 0, 0, 0, 0, 0};
    vostrel::DecoderState s;
    vostrel::ResetDecoderState(s);
    std::int16_t h[kSubframeLength];
    // The lag of 100 is longer than the subframe, so no sharpening is mixed into the comparison.
    vostrel::ShapingResponse(a, s.numeratorPowers, s.denominatorPowers, 100, h);
    double y[kSubframeLength] = {};
    // Replacing z by z/g multiplies coefficient k by g to the power k.
    const double num[3] = {1.0, -4915 / 4096.0 * 0.75, 0.5 * 0.75 * 0.75};
    const double den[3] = {1.0, -4915 / 4096.0 * 0.85, 0.5 * 0.85 * 0.85};
    for (int n = 0; n < kSubframeLength; ++n) {
        // The input is a unit impulse, so the numerator contributes only its own coefficients at n
        // = 0 to 2, and the rest comes from feedback. y[1] is -0.9 + 1.02 = 0.12, which puts h[1]
        // near 491.
        double acc = n < 3 ? num[n] : 0.0;
        for (int k = 1; k <= 2; ++k) {
            if (n - k >= 0) acc -= den[k] * y[n - k];
        }
        y[n] = acc;
    }
    for (int n = 0; n < kSubframeLength; ++n) {
        ASSERT_NEAR(h[n], 4096.0 * y[n], 6.0) << n;
    }
}

TEST(AlgebraicCode, PulsePositionsFromTheWordAndShift) {
    struct Case {
        int word, shift;
        int p[4];
    };
    // The low five bits give p0 in steps of 2; the next three fields of three bits give p1, p2 and
    // p3 in steps of 8 from 2, 4 and 6. The shift adds 1 to all four. Here p0 = 2 * 5 = 10, p1 = 2
    // + 8 * 3 = 26, p2 = 4 + 8 * 6 = 52 and p3 = 6 + 8 * 1 = 14.
    const int w = 5 + 3 * 32 + 6 * 256 + 1 * 2048;
    const Case cases[] = {
        {0, 0, {0, 2, 4, 6}},
        {0, 1, {1, 3, 5, 7}},
        {w, 0, {10, 26, 52, 14}},
        {w, 1, {11, 27, 53, 15}},
        {16383, 1, {63, 59, 61, 63}},
    };
    for (const Case& c : cases) {
        const vostrel::PulsePositions p = vostrel::DecodePulsePositions(c.word, c.shift);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.p[i], c.p[i]) << c.word << " pulse " << i;
    }
}

TEST(AlgebraicCode, PlacesSignedPulsesShapedByTheResponse) {
    std::int16_t h[kSubframeLength] = {};
    h[0] = 4096;  // 1.0 in Q12
    h[1] = 2048;
    struct Case {
        int word, shift, sign;
        std::vector<std::pair<int, int>> nonZero;
    };
    const int w = 5 + 3 * 32 + 6 * 256 + 1 * 2048;  // pulses at 11, 27, 53, 15 with shift 1
    // The amplitudes belong to the pulse numbers, not to the order in time: p0 has about sqrt(2),
    // p1 -1, p2 +1 and p3 -1. The first value is (2896 * 4096) >> 11 = 5792. A sign of 1 negates
    // the whole vector.
    const Case cases[] = {
        {w, 1, 0, {{11, 5792}, {12, 2896}, {27, -4096}, {28, -2048}, {53, 4096}, {54, 2048}, {15, -4096}, {16, -2048}}},
        {w, 1, 1, {{11, -5792}, {12, -2896}, {27, 4096}, {28, 2048}, {53, -4096}, {54, -2048}, {15, 4096}, {16, 2048}}},
        // Pulses beyond the subframe vanish; only p1 = 59 (negative) is inside.
        {16383, 1, 0, {{59, -4096}}},
        // p0 = p3 = 6: amplitudes add, sqrt(2) - 1.
        {3, 0, 0, {{6, 1696}, {7, 848}, {2, -4096}, {3, -2048}, {4, 4096}, {5, 2048}}},
    };
    for (const Case& c : cases) {
        std::int16_t code[kSubframeLength];
        vostrel::AlgebraicCode(h, vostrel::DecodePulsePositions(c.word, c.shift), c.sign, code);
        std::vector<int> expected(kSubframeLength, 0);
        for (auto [n, v] : c.nonZero) expected[n] += v;
        for (int n = 0; n < kSubframeLength; ++n) {
            ASSERT_EQ(code[n], expected[n]) << "word " << c.word << " sign " << c.sign << " n " << n;
        }
    }
}

TEST(AlgebraicCode, NegativeSignShiftsTheNegatedSum) {
    // (-r) >> 11 rounds towards minus infinity, unlike -(r >> 11).
    std::int16_t h[kSubframeLength] = {};
    // With 4096 the product would divide by 2048 exactly and both ways of rounding would agree;
    // 4095 leaves a remainder. The other response samples are zero, so p0 alone determines
    // code[0].
    h[0] = 4095;
    std::int16_t code[kSubframeLength];
    vostrel::AlgebraicCode(h, vostrel::DecodePulsePositions(0, 0), 1, code);
    EXPECT_EQ(code[0], -5791);  // -(2896 * 4095) / 2048 = -5790.6
    vostrel::AlgebraicCode(h, vostrel::DecodePulsePositions(0, 0), 0, code);
    EXPECT_EQ(code[0], 5790);
}

}  // namespace
