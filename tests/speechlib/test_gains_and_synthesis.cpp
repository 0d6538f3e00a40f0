// Gain decoding (energy prediction, bad-frame decay, log-domain levels, gains) and the synthesis
// filter.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "speechlib/gains.h"
#include "speechlib/lsp.h"
#include "speechlib/synthesis_filter.h"

namespace {

using vostrel::Energies;
using vostrel::kSubframeLength;

// Follows the gain path in its stages: energies are predicted or decayed from the previous
// subframe, levels are measured from the filter and the two excitation vectors, and gains come
// from the difference between energy and level. All of these are logarithmic, with 256 steps to a
// factor of two in energy. The synthesis filter is then run against a floating-point recursion and
// driven into saturation. Expected values are either worked out by hand or computed in double,
// with a tolerance where the fixed-point path rounds.
TEST(GainEnergies, BadSubframesDecayBy128AndStopAtZero) {
    const std::int16_t row[2] = {5000, 5000};  // not used on bad frames
    Energies e{1000, 1000};
    for (int subframe = 1; subframe <= 10; ++subframe) {
        e = vostrel::NextEnergies(e, true, row);
        // After seven subframes 1000 - 896 = 104 is left; the eighth would give -24 and is held at
        // 0.
        const int expected = std::max(0, 1000 - 128 * subframe);
        EXPECT_EQ(e.pitch, expected) << subframe;
        EXPECT_EQ(e.code, expected) << subframe;
    }
    EXPECT_EQ(e.pitch, 0);  // reached after eight subframes
}

TEST(GainEnergies, GoodSubframesAddThePredictionToTheTableRow) {
    struct Case {
        Energies past;
        std::int16_t row[2];
        Energies expected;
    };
    // The last two cases share the same past and so the same predictions, 4288 and 4160. The code
    // sum 2956 + 4160 = 7116 is cut to 6400, and the pitch sum 3000 + 4288 = 7288 to 6912.
    const Case cases[] = {
        {{0, 0}, {12, 48}, {12, 48}},            // prediction below zero counts as zero
        {{2000, 3000}, {69, 287}, {69 + 982, 287 + 1232}},
        {{1000, 1000}, {10, 20}, {10 + 0, 20 + 0}},  // 384000 - 393216 < 0
        {{6912, 6400}, {111, 2956}, {111 + 4288, 6400}},  // code energy capped
        {{6912, 6400}, {3000, 10}, {6912, 10 + 4160}},    // pitch energy capped
    };
    for (const Case& c : cases) {
        const Energies e = vostrel::NextEnergies(c.past, false, c.row);
        EXPECT_EQ(e.pitch, c.expected.pitch) << c.past.pitch << "," << c.past.code;
        EXPECT_EQ(e.code, c.expected.code) << c.past.pitch << "," << c.past.code;
    }
}

TEST(Gains, AreTwoToTheHalfEnergyDifference) {
    struct Case {
        Energies energies;
        vostrel::VectorLevels levels;
        std::int32_t pitch, code;
    };
    // A difference of 512 doubles or halves a gain. In the second case the pitch difference is
    // -512, giving 4096 / 2 = 2048, and the code difference is 5120, giving 2^10 = 1024. The pitch
    // cap of 4915 is 1.2 * 4096 rounded.
    const Case cases[] = {
        {{1000, 1000}, {1000, 1000}, 4096, 1},           // unity: 1.0 in Q12 and 2^0
        {{1000, 1000 + 512 * 10}, {1512, 1000}, 2048, 1024},
        {{1000, 6400}, {-2000, -20000}, 4915, 2147483647},  // pitch capped at 1.2, code saturates
        {{0, 0}, {6000, 6000}, 1, 0},                    // 2^(12 - 11.7) and 2^-11.7 round to 1 and 0
        {{1000, 1256}, {1000, 1000}, 4096, 1},           // 2^0.5 rounds to 1
        {{1000, 1000 + 512 * 3 + 256}, {1000 + 256, 1000}, 2896, 11},  // 2^11.5 and 2^3.5
    };
    for (const Case& c : cases) {
        const vostrel::Gains g = vostrel::ComputeGains(c.energies, c.levels);
        EXPECT_EQ(g.pitch, c.pitch) << c.energies.pitch << " " << c.levels.pitch;
        EXPECT_EQ(g.code, c.code) << c.energies.code << " " << c.levels.code;
    }
}

TEST(GainLevels, FollowTheLogarithmOfTheEnergyProducts) {
    // Dp = 256 log2(Eh Ep) - 256 * 31 + 1710 and Dc = 256 log2(Eh Ec) - 256 * 31 - 4434, with the
    // energies summed as 2 x^2 and Eh that of the 1/A(z) response to an impulse of 1024.
    std::mt19937 rng(6);
    const std::int16_t lsp[10] = {30000, 26000, 21000, 15000, 8000, 0, -8000, -15000, -21000, -26000};
    std::int16_t a[11];
    vostrel::LspToLpc(lsp, a);
    double ehExact = 0;
    {
        std::vector<double> y(kSubframeLength, 0.0);
        for (int n = 0; n < kSubframeLength; ++n) {
            double acc = n == 0 ? 1024.0 : 0.0;
            for (int k = 1; k <= 10; ++k) {
                // The coefficients are in Q12, where 4096 stands for 1.0. Samples before the start
                // count as zero, so the response starts from an empty filter memory.
                if (n - k >= 0) acc -= a[k] / 4096.0 * y[n - k];
            }
            y[n] = acc;
            ehExact += 2.0 * acc * acc;
        }
    }
    for (int trial = 0; trial < 200; ++trial) {
        std::int16_t v[kSubframeLength], code[kSubframeLength];
        // At the largest amplitude, 4049, sixty terms of 2 x^2 add up to at most 1.97e9, which is
        // below 2^31.
        const int amplitude = 50 + static_cast<int>(rng() % 4000);  // keeps the sums below saturation
        // The pitch energy starts at 1 and the code energy at 0, matching the measurement: a
        // silent pitch vector still has a logarithm, while a zero code vector takes the floor
        // level tested below.
        double ep = 1.0, ec = 0.0;
        for (int n = 0; n < kSubframeLength; ++n) {
            v[n] = static_cast<std::int16_t>(static_cast<int>(rng() % (2 * amplitude + 1)) - amplitude);
            code[n] = static_cast<std::int16_t>(static_cast<int>(rng() % 8001) - 4000);
            ep += 2.0 * v[n] * v[n];
            ec += 2.0 * code[n] * code[n];
        }
        const vostrel::VectorLevels levels = vostrel::MeasureLevels(a, v, code);
        // The tolerance of 4 is 1/64 of a factor of two in energy.
        EXPECT_NEAR(levels.pitch, 256.0 * std::log2(ehExact * ep) - 256.0 * 31 + 1710, 4.0) << trial;
        EXPECT_NEAR(levels.code, 256.0 * std::log2(ehExact * ec) - 256.0 * 31 - 4434, 4.0) << trial;
    }
}

TEST(GainLevels, ZeroCodeVectorGivesTheFloorLevel) {
    // With only the leading 1.0 the filter passes its input through, so the impulse response is
    // the single sample 1024.
    const std::int16_t a[11] = {4096, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::int16_t v[kSubframeLength] = {}, code[kSubframeLength] = {};
    const vostrel::VectorLevels levels = vostrel::MeasureLevels(a, v, code);
    // Eh = 2 * 1024^2 = 2^21 (kh = 9); Xc = 0 has log 0: Dc = (-9 * 65536 - 1135104) >> 8.
    EXPECT_EQ(levels.code, (-9 * 65536 - 1135104) >> 8);
    // Ep = 1 (kp = 30): Xp = 2 * 16384 * 16384 = 2^29, log 29.
    EXPECT_EQ(levels.pitch, (29 * 65536 - 65536 * 39 + 437760) >> 8);
}

TEST(SynthesisFilter, TracksTheFloatingPointRecursionAndCarriesItsMemory) {
    const std::int16_t lsp[10] = {31000, 28000, 22000, 15000, 7000, 1000, -8000, -16000, -23000, -29000};
    std::int16_t a[11];
    vostrel::LspToLpc(lsp, a);
    std::mt19937 rng(12);
    std::vector<std::int16_t> x(120);
    for (auto& s : x) s = static_cast<std::int16_t>(static_cast<int>(rng() % 2001) - 1000);
    std::vector<double> ref(120, 0.0);
    for (int n = 0; n < 120; ++n) {
        double acc = x[n];
        for (int k = 1; k <= 10; ++k) {
            if (n - k >= 0) acc -= a[k] / 4096.0 * ref[n - k];
        }
        ref[n] = acc;
    }
    std::int16_t memory[10] = {};
    std::int16_t y[120];
    // The reference runs over 120 samples without a break, so the second half matches only if the
    // first call leaves its last ten outputs in memory for the second.
    vostrel::SynthesisFilter(a, x.data(), y, 60, memory, true);
    vostrel::SynthesisFilter(a, x.data() + 60, y + 60, 60, memory, true);
    for (int n = 0; n < 120; ++n) {
        // Rounding errors are fed back through the recursion, so the allowance has a fixed part
        // and one that grows with the signal.
        ASSERT_NEAR(y[n], ref[n], 4.0 + std::fabs(ref[n]) * 1e-3) << n;
    }
    // The memory is ordered oldest first: memory[9] holds the newest output, y[119].
    for (int k = 0; k < 10; ++k) EXPECT_EQ(memory[k], y[110 + k]);

    // Without the update the memory stays as it was.
    std::int16_t kept[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    vostrel::SynthesisFilter(a, x.data(), y, 60, kept, false);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(kept[k], k + 1);
}

TEST(SynthesisFilter, SaturatesInsteadOfWrapping) {
    const std::int16_t integrator[11] = {4096, -4096, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 1 / (1 - z^-1)
    std::int16_t x[kSubframeLength];
    for (auto& s : x) s = 3000;
    std::int16_t memory[10] = {};
    std::int16_t y[kSubframeLength];
    vostrel::SynthesisFilter(integrator, x, y, kSubframeLength, memory, true);
    for (int n = 0; n < kSubframeLength; ++n) {
        // The sum grows by 3000 a sample: 30000 at n = 9, then 33000 is clamped to 32767, and it
        // stays there because the input remains positive.
        EXPECT_EQ(y[n], std::min(32767, 3000 * (n + 1))) << n;
    }
    // The memory still holds 32767, so the first output is -1. The next sum, -32769, clamps to
    // -32768, where the output remains.
    for (auto& s : x) s = -32768;
    vostrel::SynthesisFilter(integrator, x, y, kSubframeLength, memory, true);
    EXPECT_EQ(y[kSubframeLength - 1], -32768);
}

}  // namespace
