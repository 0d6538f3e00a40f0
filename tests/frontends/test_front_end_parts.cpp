// The shared pieces of the front ends: discriminator, resampler capacity and block accumulation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "signal/frontends/front_end_parts.h"

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}

TEST(Discriminator, GivesThePhaseStepAndCarriesItsHistory) {
    const double step = 0.3;
    std::vector<double> i(10), q(10), d(10);
    // The samples start one step after the history sample at phase 0, so the very first difference
    // is already 0.3 and all ten outputs can be held to one value.
    for (int k = 0; k < 10; ++k) {
        i[k] = 2.0 * std::cos(step * (k + 1));
        q[k] = 2.0 * std::sin(step * (k + 1));
    }
    double pi = 2.0, pq = 0.0;  // z[-1] = 2 at phase 0
    // The fifth argument scales the angle: a step of 0.3 with -1.0 gives -0.3. The amplitude of 2
    // leaves no trace in the result.
    Discriminate(i.data(), q.data(), 10, -1.0, pi, pq, d.data());
    for (double v : d) EXPECT_NEAR(v, -step, 1e-12);
    // The history is passed by reference and ends up as the last input sample, so a following call
    // continues the phase without a jump.
    EXPECT_EQ(pi, i.back());
    EXPECT_EQ(pq, q.back());
    // Zero samples and zero history give 0, not NaN.
    std::vector<double> zero(4, 0.0), out(4, 9.0);
    double zi = 0.0, zq = 0.0;
    Discriminate(zero.data(), zero.data(), 4, 2.0, zi, zq, out.data());
    for (double v : out) EXPECT_EQ(v, 0.0);
}

// A tone at half the sample rate turns by exactly pi per sample; the angle lies in (-pi, pi], so it
// is +pi on every sample, whichever instruction set the loop runs on.
TEST(Discriminator, HalfTheSampleRateGivesPlusPiEverywhere) {
    constexpr int n = 4096;
    std::vector<double> i(n), q(n), d(n);
    for (int k = 0; k < n; ++k) {
        const double sign = k % 2 == 0 ? 1.0 : -1.0;
        i[k] = sign * std::cos(0.3);
        q[k] = sign * std::sin(0.3);
    }
    // The history is sample 0 negated, so that the first output is a half turn like the others.
    double pi = -std::cos(0.3), pq = -std::sin(0.3);
    Discriminate(i.data(), q.data(), n, 1.0, pi, pq, d.data());
    // Compared exactly, because a result that falls on -pi is the same angle but flips the sign of
    // the output.
    for (int k = 0; k < n; ++k) ASSERT_EQ(d[k], std::numbers::pi) << k;
}

TEST(ResamplerCapacity, IsTheInputTimesTheRateRatioPlusAboutHalfASample) {
    struct Case {
        int n;
        double in, out;
        int want;
    };
    // The wanted values fit (n + 0.5) * out / in rounded down: 16384.5 * 2 = 32769 when the rate
    // doubles, 16384.5 * 0.09375 = 1536.05 gives 1536 when it drops, and no input gives 0.
    for (const Case c : {Case{16384, 1024000.0, 96000.0, 1536}, Case{32256, 1024000.0, 16000.0, 504},
                         Case{16384, 48000.0, 96000.0, 32769}, Case{0, 1024000.0, 48000.0, 0},
                         Case{16128, 1024000.0, 48000.0, 756}}) {
        const int got = ResamplerCapacity(c.n, c.in, c.out);
        EXPECT_EQ(got, c.want) << c.n << " " << c.in << " " << c.out;
        EXPECT_GE(got, static_cast<int>(std::floor(c.n * c.out / c.in)));
    }
}

TEST(BlockAccumulation, EmitsEveryWholeBlockInOrderAndKeepsTheRest) {
    std::vector<double> block(4);
    int fill = 0;
    std::vector<std::vector<double>> emitted;
    // Copies the four values, so the record does not depend on the storage behind the pointer
    // staying unchanged.
    auto emit = [&](double* b) { emitted.emplace_back(b, b + 4); };
    const std::vector<double> a = {1, 2, 3};
    AccumulateBlocks(a.data(), 3, block.data(), fill, 4, emit);
    EXPECT_TRUE(emitted.empty());
    EXPECT_EQ(fill, 3);
    const std::vector<double> b = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // The 3 values kept from the first call and these 10 make 13: three blocks of 4 and 1 left
    // over. The first block spans both calls.
    AccumulateBlocks(b.data(), 10, block.data(), fill, 4, emit);
    ASSERT_EQ(emitted.size(), 3u);
    EXPECT_EQ(emitted[0], (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(emitted[2], (std::vector<double>{9, 10, 11, 12}));
    EXPECT_EQ(fill, 1);
}

TEST(Resampler, CreationFailsForUnusableRatesAndProducesTheRateRatio) {
    CResampler r;
    EXPECT_EQ(r.Setup(0.0, 48000.0), 0);
    EXPECT_EQ(r.Setup(1024000.0, -1.0), 0);
    EXPECT_FALSE(r.IsSetUp());
    ASSERT_EQ(r.Setup(1024000.0, 48000.0), 1);
    // One call yields about 16384 * 48000 / 1024000 = 768 samples, so 2000 leaves ample room.
    std::vector<float> in(16384, 0.25f), out(2000);
    long long total = 0;
    for (int call = 0; call < 200; ++call)
        total += r.Process(in.data(), 16384, out.data(), ResamplerCapacity(16384, 1024000.0, 48000.0));
    // 200 calls of 16384 at 1.024 MS/s make 153,600 samples at 48 kHz, less the resampler's delay.
    EXPECT_LE(total, 153600);
    EXPECT_GE(total, 153600 - 2000);
    r.Release();
    EXPECT_FALSE(r.IsSetUp());
    EXPECT_EQ(r.Process(in.data(), 16384, out.data(), 2000), 0) << "released: nothing comes out";
}

TEST(Discriminator, PhaseAngleMatchesAtan2EverywhereIncludingTheAxes) {
    double worst = 0.0;
    for (int a = 0; a < 100000; ++a) {
        // The half step keeps the sweep off the axes and off +-pi; the table below covers those.
        const double angle = -std::numbers::pi + kTwoPi * (a + 0.5) / 100000.0;
        // The angle must not depend on the radius, even at 1e-300, whose square underflows to 0 in
        // a double.
        for (const double r : {1e-300, 1e-3, 1.0, 3e38}) {
            const double y = r * std::sin(angle), x = r * std::cos(angle);
            worst = std::max(worst, std::fabs(PhaseAngle(y, x) - std::atan2(y, x)));
        }
    }
    EXPECT_LT(worst, 1e-12);
    struct Case {
        double y, x, want;
    };
    // Written-out values instead of std::atan2, which gives -pi for (-0.0, -1.0) where PhaseAngle
    // has to give +pi.
    for (const Case c : {Case{0.0, 1.0, 0.0}, Case{1.0, 0.0, std::numbers::pi / 2}, Case{-1.0, 0.0, -std::numbers::pi / 2},
                         Case{0.0, -1.0, std::numbers::pi}, Case{-0.0, -1.0, std::numbers::pi}, Case{0.0, 0.0, 0.0},
                         Case{1.0, 1.0, std::numbers::pi / 4}, Case{-2.0, -2.0, -3 * std::numbers::pi / 4}})
        EXPECT_NEAR(PhaseAngle(c.y, c.x), c.want, 1e-15) << c.y << " " << c.x;
}
