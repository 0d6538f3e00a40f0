// The basic operators against references computed from their mathematical definitions in 64/128-bit
// arithmetic: every 16-bit operand (against a set of second operands with the saturation edges), and
// large random samples plus the edges for 32-bit operands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "speechlib/basic_ops.h"

namespace {

using namespace vostrel::basop;
using i128 = __int128;

// Works out each expected integer result in 128-bit arithmetic, where the operands used here
// cannot overflow, and only then narrows it to the operator's range with C16 or C32. FloorShift
// and Scale do the same for shifts, whose counts may be negative or far larger than the word. The
// operand lists put the edge values first and add random ones from fixed seeds, so a failing
// operand comes back on the next run. The logarithm and power tests compare with floating point
// instead, within a tolerance.
i128 Clamp(i128 x, i128 lo, i128 hi) { return x < lo ? lo : (x > hi ? hi : x); }
std::int64_t C16(i128 x) { return static_cast<std::int64_t>(Clamp(x, -32768, 32767)); }
std::int64_t C32(i128 x) { return static_cast<std::int64_t>(Clamp(x, INT32_MIN, INT32_MAX)); }
// floor(x / 2^n), n >= 0.
i128 FloorShift(i128 x, int n) {
    // The operands here are below 2^100 in size, so from that count on the result is 0 or -1
    // whatever n is. The cap keeps the 128-bit shift below defined for counts such as 32768.
    if (n > 100) n = 100;
    const i128 d = i128{1} << n;
    i128 q = x / d;
    // Division truncates toward zero, which leaves a negative inexact quotient one too high: -3 /
    // 2 gives -1, while the floor is -2.
    if ((x % d) != 0 && x < 0) --q;
    return q;
}
// x * 2^n clamped to [lo, hi] for n >= 0; x / 2^-n rounded down for n < 0.
i128 Scale(i128 x, int n, i128 lo, i128 hi) {
    if (n < 0) return FloorShift(x, -n);
    if (x == 0) return 0;
    // Zero has already returned, since it stays zero at every count. Any other integer times 2^65
    // or more lies outside both the 16-bit and the 32-bit range, so the bound is known without
    // forming a product that could overflow.
    if (n > 64) return x > 0 ? hi : lo;
    return Clamp(x * (i128{1} << n), lo, hi);
}

// Every 16-bit value, and a set of second operands: the saturation edges and random values.
std::vector<int> AllWords() {
    std::vector<int> v;
    for (int x = -32768; x <= 32767; ++x) v.push_back(x);
    return v;
}
std::vector<int> SecondOperands() {
    std::vector<int> v = {-32768, -32767, -16385, -16384, -16383, -2, -1, 0, 1, 2, 16383, 16384, 16385, 32766, 32767};
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) v.push_back(static_cast<int>(rng() % 65536) - 32768);
    return v;
}
std::vector<std::int32_t> Longs(int count) {
    // These edges come on top of the count random values, so the vector is longer than count.
    std::vector<std::int32_t> v = {INT32_MIN, INT32_MIN + 1, -0x40000001, -0x40000000, -0x3fffffff, -65536,
                                   -32769, -32768, -1, 0, 1, 32767, 32768, 65535, 0x3fffffff,
                                   0x40000000, INT32_MAX - 1, INT32_MAX};
    std::mt19937 rng(11);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t r = rng();
        // Mix full-range values with small and medium ones so every normalisation depth appears.
        v.push_back(static_cast<std::int32_t>(r >> (rng() % 32)) * ((rng() & 1) ? 1 : -1));
    }
    return v;
}

TEST(BasicOps, SixteenBitArithmeticSaturatesLikeTheExactResult) {
    const auto second = SecondOperands();
    for (int a : AllWords()) {
        // -32768 has no positive counterpart in 16 bits: the exact result 32768 is clamped to
        // 32767, here and for negate.
        ASSERT_EQ(abs_s(static_cast<Word16>(a)), C16(a < 0 ? -i128{a} : a)) << a;
        ASSERT_EQ(negate(static_cast<Word16>(a)), C16(-i128{a})) << a;
        ASSERT_EQ(L_deposit_h(static_cast<Word16>(a)), std::int64_t{a} * 65536) << a;
        for (int b : second) {
            const Word16 x = static_cast<Word16>(a), y = static_cast<Word16>(b);
            const i128 p = i128{a} * b;
            ASSERT_EQ(add(x, y), C16(i128{a} + b)) << a << " " << b;
            ASSERT_EQ(sub(x, y), C16(i128{a} - b)) << a << " " << b;
            ASSERT_EQ(mult(x, y), C16(FloorShift(p, 15))) << a << " " << b;
            // Adding 16384, half of 2^15, before the floor rounds halves upward. For -32768 times
            // -32768 the exact 32768 is clamped to 32767.
            ASSERT_EQ(mult_r(x, y), C16(FloorShift(p + 16384, 15))) << a << " " << b;
            // The doubled product leaves the 32-bit range for one pair only, -32768 times -32768,
            // which gives 2^31 and is clamped to INT32_MAX.
            ASSERT_EQ(L_mult(x, y), C32(2 * p)) << a << " " << b;
        }
    }
}

TEST(BasicOps, SixteenBitShiftsFollowTheCountSignAndSaturate) {
    std::vector<int> counts;
    for (int n = -40; n <= 40; ++n) counts.push_back(n);
    // The extra counts lie at and beyond the word sizes. The negation of -32768 does not fit in 16
    // bits, so the expected value negates the count as an int.
    for (int n : {-32768, -1000, -32, -17, 17, 32, 1000, 32767}) counts.push_back(n);
    for (int v : AllWords()) {
        for (int n : counts) {
            const Word16 x = static_cast<Word16>(v), k = static_cast<Word16>(n);
            ASSERT_EQ(shl(x, k), C16(Scale(v, n, -32768, 32767))) << v << " << " << n;
            ASSERT_EQ(shr(x, k), C16(Scale(v, -n, -32768, 32767))) << v << " >> " << n;
        }
    }
}

TEST(BasicOps, NormSIsTheLargestShiftThatStaysInRange) {
    for (int v : AllWords()) {
        int expected = 0;
        // Zero stays in range under any shift, so its expected count is set to 0 rather than
        // searched for. The two signs differ by one step: -1 reaches 15, because -32768 is
        // representable, while 1 stops at 14.
        if (v != 0) {
            while (expected < 15 && i128{v} * (i128{1} << (expected + 1)) >= -32768 &&
                   i128{v} * (i128{1} << (expected + 1)) <= 32767) {
                ++expected;
            }
        }
        ASSERT_EQ(norm_s(static_cast<Word16>(v)), expected) << v;
    }
}

TEST(BasicOps, ThirtyTwoBitOperatorsMatchTheExactResult) {
    const auto longs = Longs(200000);
    const auto words = SecondOperands();
    std::mt19937 rng(5);
    for (std::size_t i = 0; i < longs.size(); ++i) {
        const std::int32_t x = longs[i];
        // The list has 200018 elements and shares no factor with 7919, so this stride uses each
        // element exactly once as the second operand.
        const std::int32_t y = longs[(i * 7919 + 13) % longs.size()];
        ASSERT_EQ(L_add(x, y), C32(i128{x} + y));
        ASSERT_EQ(L_sub(x, y), C32(i128{x} - y));
        ASSERT_EQ(L_negate(x), C32(-i128{x}));
        ASSERT_EQ(extract_h(x), FloorShift(x, 16));
        ASSERT_EQ(extract_l(x), static_cast<std::int64_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(x & 0xffff))));
        ASSERT_EQ(round(x), C16(FloorShift(i128{x} + 32768, 16))) << x;
        const int a = words[rng() % words.size()], b = words[rng() % words.size()];
        // The product is clamped before the sum, and the order shows: with x = -1 and a = b =
        // -32768 the product becomes 2147483647 and the sum 2147483646, whereas a single clamp at
        // the end would give 2147483647.
        ASSERT_EQ(L_mac(x, static_cast<Word16>(a), static_cast<Word16>(b)), C32(i128{x} + C32(2 * i128{a} * b)));
        ASSERT_EQ(L_msu(x, static_cast<Word16>(a), static_cast<Word16>(b)), C32(i128{x} - C32(2 * i128{a} * b)));
        int norm = 0;
        if (x != 0) {
            while (norm < 31 && i128{x} * (i128{1} << (norm + 1)) >= INT32_MIN &&
                   i128{x} * (i128{1} << (norm + 1)) <= INT32_MAX) {
                ++norm;
            }
        }
        ASSERT_EQ(norm_l(x), norm) << x;
    }
}

TEST(BasicOps, ThirtyTwoBitShiftsAndRoundedShift) {
    const auto longs = Longs(20000);
    std::vector<int> counts;
    for (int n = -70; n <= 70; ++n) counts.push_back(n);
    for (int n : {-32768, -1000, 1000, 32767}) counts.push_back(n);
    for (std::int32_t x : longs) {
        for (int n : counts) {
            const Word16 k = static_cast<Word16>(n);
            ASSERT_EQ(L_shl(x, k), C32(Scale(x, n, INT32_MIN, INT32_MAX))) << x << " << " << n;
            ASSERT_EQ(L_shr(x, k), C32(Scale(x, -n, INT32_MIN, INT32_MAX))) << x << " >> " << n;
            // Rounded right shift: round half up of x / 2^n; counts <= 0 shift left with saturation.
            const i128 expected = n > 0 ? FloorShift(i128{x} + (i128{1} << (std::min(n, 100) - 1)), n)
                                        : Scale(x, -n, INT32_MIN, INT32_MAX);
            ASSERT_EQ(L_shr_r(x, k), C32(expected)) << x << " >>r " << n;
        }
    }
}

TEST(BasicOps, SplitMultiplyIsTheWordSplitProductAndApproximatesXTimesNOver32768) {
    const auto longs = Longs(200000);
    const auto words = SecondOperands();
    std::mt19937 rng(3);
    for (std::int32_t x : longs) {
        const int n = words[rng() % words.size()];
        const i128 hi = FloorShift(x, 16);
        // x is split as hi * 65536 + 2 * lo plus its lowest bit, which is dropped. For x = 65539
        // and n = 16384, hi and lo are both 1, so the result is 32768 + 2 * 0 = 32768 against an
        // exact 32769.5.
        const i128 lo = FloorShift(x, 1) - hi * 32768;  // 0..32767
        ASSERT_GE(lo, 0);
        const i128 expected = C32(C32(2 * hi * n) + 2 * C16(FloorShift(lo * n, 15)));
        ASSERT_EQ(Mpy_32_16(x, static_cast<Word16>(n)), expected) << x << " * " << n;
        const double exact = static_cast<double>(x) * n / 32768.0;
        // Close to 2^31 the operator may saturate, so the comparison is left out there. Elsewhere
        // the dropped bit costs at most 1 and the doubled floor less than 2, which together give
        // the bound of 3.
        if (std::fabs(exact) < 2.0e9) {
            ASSERT_LE(std::fabs(Mpy_32_16(x, static_cast<Word16>(n)) - exact), 3.0) << x << " * " << n;
        }
    }
}

TEST(BasicOps, Log2HitsTheTableAtItsKnotsAndTracksTheTrueLogarithm) {
    // At the knots x = 2^30 + i * 2^25 the interpolation weight is 0: the fraction is the table entry.
    for (int i = 0; i < 32; ++i) {
        for (int shift = 0; shift <= 25; shift += 5) {
            // Both terms are multiples of 2^25, so none of these shifts loses a bit. With i = 3
            // and shift = 25, x is 35: exponent 5 and table entry 3.
            const std::int32_t x = static_cast<std::int32_t>(((std::int64_t{1} << 30) + std::int64_t{i} * (1 << 25)) >> shift);
            const Log2Result r = Log2(x);
            EXPECT_EQ(r.exponent, 30 - shift) << i;
            EXPECT_EQ(r.fraction, kLog2Table[i]) << i;
        }
    }
    // The logarithm is undefined for zero and negative input; the operator has to return exponent
    // 0 and fraction 0 for these.
    for (std::int32_t x : {0, -1, INT32_MIN}) {
        EXPECT_EQ(Log2(x).exponent, 0);
        EXPECT_EQ(Log2(x).fraction, 0);
    }
    for (std::int32_t x : Longs(200000)) {
        if (x <= 0) continue;
        const double truth = std::log2(static_cast<double>(x));
        const Log2Result r = Log2(x);
        ASSERT_EQ(r.exponent, static_cast<int>(std::floor(truth))) << x;
        // The fraction counts in steps of 1/32768, so the tolerance amounts to 16 steps.
        ASSERT_NEAR(r.exponent + r.fraction / 32768.0, truth, 1.0 / 2048) << x;
    }
}

TEST(BasicOps, Pow2IsExactAtIntegerExponentsAndTracksTheTruePower) {
    for (int e = 0; e <= 30; ++e) {
        EXPECT_EQ(Pow2(static_cast<Word16>(e), 0), std::int64_t{1} << e) << e;
    }
    EXPECT_EQ(Pow2(31, 0), INT32_MAX);  // 2^31 saturates
    EXPECT_EQ(Pow2(40, 12345), INT32_MAX);
    EXPECT_EQ(Pow2(-1, 0), 1);           // 0.5 rounds up
    EXPECT_EQ(Pow2(-2, 0), 0);
    EXPECT_EQ(Pow2(-200, 32767), 0);
    std::mt19937 rng(9);
    for (int i = 0; i < 200000; ++i) {
        const int e = static_cast<int>(rng() % 31);
        const int f = static_cast<int>(rng() % 32768);
        const double truth = std::exp2(e + f / 32768.0);
        const double got = Pow2(static_cast<Word16>(e), static_cast<Word16>(f));
        // The constant 1 allows for rounding to an integer, which dominates at small exponents,
        // and the relative part for table and interpolation error. At e = 20 and f = 0 the bound
        // is 1 + 256.
        ASSERT_LE(std::fabs(got - truth), 1.0 + truth / 4096) << e << " " << f;
    }
    // The table is 16384 * 2^(i/32) rounded, the last entry held at 32767.
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(kPow2Table[i], std::min(32767L, std::lround(16384.0 * std::exp2(i / 32.0)))) << i;
    }
}

}  // namespace
