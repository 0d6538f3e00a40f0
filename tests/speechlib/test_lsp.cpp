// LSP dequantisation, spacing, ordering fallback, interpolation and conversion to A(z); and the
// reset state that the LSP path starts from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "speechlib/decoder_state.h"
#include "speechlib/lsp.h"
#include "speechlib/quantiser_tables.h"

namespace {

using vostrel::kLpcOrder;

TEST(DecoderReset, SetsTheDocumentedValues) {
    vostrel::DecoderState s;
    // The 0x55 fill gives each field a non-zero value beforehand, so the zero checks below fail
    // for a field that the reset does not write.
    std::memset(&s, 0x55, sizeof s);
    vostrel::ResetDecoderState(s);
    const std::int16_t lsp[10] = {30000, 26000, 21000, 15000, 8000, 0, -8000, -15000, -21000, -26000};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(s.previousLsp[k], lsp[k]);
    EXPECT_EQ(s.previousLag, 60);
    EXPECT_EQ(s.pastPitchEnergy, 0);
    EXPECT_EQ(s.pastCodeEnergy, 0);
    for (auto p : s.previousParams) EXPECT_EQ(p, 0);
    for (auto e : s.excitation) EXPECT_EQ(e, 0);
    for (auto m : s.synthesisMemory) EXPECT_EQ(m, 0);
    // power(k) = (power(k-1) * m + 32768) >> 16, worked by hand for the first terms.
    EXPECT_EQ(s.numeratorPowers[0], 24576);
    // The multiplier m is twice the first power: 24576 is 0.75 in Q15, so m is 49152 and (24576 *
    // 49152 + 32768) >> 16 = 18432.
    EXPECT_EQ(s.numeratorPowers[1], 18432);
    EXPECT_EQ(s.numeratorPowers[2], 13824);
    EXPECT_EQ(s.denominatorPowers[0], 27853);
    EXPECT_EQ(s.denominatorPowers[1], 23675);  // (27853 * 55706 + 32768) >> 16
    // Entry k holds the factor to the power k + 1. The tolerance of 2e-4 is about six Q15 steps,
    // which leaves room for the rounding that builds up because each power is derived from the one
    // before.
    for (int k = 0; k < 10; ++k) {
        EXPECT_NEAR(s.numeratorPowers[k] / 32768.0, std::pow(0.75, k + 1), 2e-4) << k;
        EXPECT_NEAR(s.denominatorPowers[k] / 32768.0, std::pow(0.85, k + 1), 2e-4) << k;
    }
}

TEST(LspSpacing, PushesClosePairsApartBySaturatedHalfSteps) {
    struct Case {
        std::int16_t upper, lower, distance, upperOut, lowerOut;
    };
    // The shortfall d = distance - (upper - lower) is saturated to 16 bits; if positive, half of
    // it is added to the upper LSP and taken from the lower one, again with saturation. In the
    // last row d = 1245 - 768 = 477 and the half is 238, so the upper LSP moves to -31762 while
    // the lower one is already at the bottom of the range and stays.
    const Case cases[] = {
        {1000, 500, 917, 1208, 292},         // d = 417, half 208
        {1000, 83, 917, 1000, 83},           // exactly the distance: untouched
        {1000, 0, 917, 1000, 0},             // wider than the distance: untouched
        {500, 1000, 1245, 1372, 128},        // crossed pair: d = 1745, half 872
        {-20000, 20000, 917, -3617, 3617},   // distance - difference overflows: 16383 each way
        {32767, 32000, 917, 32767, 31925},   // the raised LSP saturates
        {-32000, -32768, 1245, -31762, -32768},
    };
    for (const Case& c : cases) {
        // SpaceLspPair changes both LSPs in place, so it gets copies and the case keeps its inputs
        // for the failure message.
        std::int16_t u = c.upper, l = c.lower;
        vostrel::SpaceLspPair(u, l, c.distance);
        EXPECT_EQ(u, c.upperOut) << c.upper << "/" << c.lower;
        EXPECT_EQ(l, c.lowerOut) << c.upper << "/" << c.lower;
    }
}

// Starts from the default tables and overwrites row 5 of the first dictionary, row 6 of the second
// and row 7 of the third, which is why the tests below use the indexes {5, 6, 7}. std::copy checks
// no bounds: the lists may hold at most 3, 3 and 4 values, or they run into the next row.
std::unique_ptr<vostrel::QuantiserTables> TablesWithRows(std::initializer_list<std::int16_t> r1,
                                                         std::initializer_list<std::int16_t> r2,
                                                         std::initializer_list<std::int16_t> r3) {
    auto t = std::make_unique<vostrel::QuantiserTables>();
    vostrel::BuildDefaultTables(*t);
    std::copy(r1.begin(), r1.end(), t->lsp1[5]);
    std::copy(r2.begin(), r2.end(), t->lsp2[6]);
    std::copy(r3.begin(), r3.end(), t->lsp3[7]);
    return t;
}

TEST(LspDequantisation, KeepsAFallingSetAndAppliesBothSeamCorrections) {
    auto t = TablesWithRows({30000, 25000, 20000}, {19500, 10000, 5000}, {4000, -5000, -15000, -25000});
    // A rising set of tiny values, unlike any expected LSP, so a wrong fallback to the previous
    // set shows at once.
    const std::int16_t previous[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::int16_t indexes[3] = {5, 6, 7};
    std::int16_t lsp[10];
    vostrel::DequantiseLsp(*t, indexes, previous, lsp);
    // Seam 3/4: 917 - 500 = 417 -> +-208; seam 6/7: 1245 - 1000 = 245 -> +-122.
    const std::int16_t expected[10] = {30000, 25000, 20208, 19292, 10000, 5122, 3878, -5000, -15000, -25000};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(lsp[k], expected[k]) << k;
}

// The order check comes after the seam corrections and rejects the set as a whole. In the second
// case each row falls by itself, but LSP 6 and 7 are only 100 apart: half of 1245 - 100 is 572,
// which lifts LSP 6 from 2500 to 3072, above LSP 5 at 3000. The equal pairs show that the fall
// must be strict, and the last case that the check reaches LSP 10.
TEST(LspDequantisation, ReplacesASetThatDoesNotFallByThePreviousSet) {
    const std::int16_t previous[10] = {31000, 27000, 22000, 16000, 9000, 1000, -7000, -14000, -20000, -25000};
    const std::int16_t indexes[3] = {5, 6, 7};
    struct Case {
        const char* what;
        std::unique_ptr<vostrel::QuantiserTables> tables;
    };
    Case cases[] = {
        {"LSP 5 equal to LSP 6", TablesWithRows({30000, 25000, 20000}, {10000, 5000, 5000}, {-1000, -5000, -15000, -25000})},
        {"seam correction lifts LSP 6 above LSP 5",
         TablesWithRows({30000, 25000, 20000}, {10000, 3000, 2500}, {2400, -5000, -15000, -25000})},
        {"rising pair inside a row", TablesWithRows({30000, 30001, 20000}, {10000, 5000, 1000}, {-1000, -5000, -15000, -25000})},
        {"equal last pair", TablesWithRows({30000, 25000, 20000}, {10000, 5000, 1000}, {-1000, -5000, -25000, -25000})},
    };
    for (const Case& c : cases) {
        std::int16_t lsp[10];
        vostrel::DequantiseLsp(*c.tables, indexes, previous, lsp);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(lsp[k], previous[k]) << c.what << " LSP " << k;
    }
}

TEST(LspInterpolation, WeightsPreviousAndCurrentSets) {
    const std::int16_t prev[10] = {30000, 20000, 10000, 0, -10000, -20000, -30000, 32767, -32768, 1};
    const std::int16_t cur[10] = {10000, 20000, 30000, 0, 10000, 20000, 30000, 32767, -32768, 2};
    struct Case {
        std::int16_t wOld, wNew;
    };
    // Each pair of Q15 weights adds up to 32768, so an LSP that is equal in both sets comes out
    // unchanged, even at 32767 and -32768.
    for (const Case& c : {Case{24576, 8192}, Case{16384, 16384}, Case{8192, 24576}}) {
        std::int16_t out[10];
        vostrel::InterpolateLsp(prev, cur, c.wOld, c.wNew, out);
        for (int k = 0; k < 10; ++k) {
            // The 64-bit sum cannot overflow, and the shift rounds down. With weights 24576 and
            // 8192 the first LSP gives 25000; with equal weights the last one, between 1 and 2,
            // gives 1.
            const std::int64_t exact = (2 * std::int64_t{c.wOld} * prev[k] + 2 * std::int64_t{c.wNew} * cur[k]) >> 16;
            EXPECT_EQ(out[k], exact) << k;
        }
    }
}

// A(z) = (F1(z)(1 + z^-1) + F2(z)(1 - z^-1)) / 2 in double precision, F1 and F2 the products of
// (1 - 2 q z^-1 + z^-2) over the odd- and even-numbered LSPs.
void ReferenceLpc(const std::int16_t lsp[10], double a[11]) {
    double f[2][11] = {};
    for (int half = 0; half < 2; ++half) {
        double* p = f[half];
        p[0] = 1.0;
        int degree = 0;
        // Index 0 is LSP 1, so half 0 takes the odd-numbered LSPs and half 1 the even-numbered
        // ones, five factors each.
        for (int i = half; i < 10; i += 2) {
            const double q = lsp[i] / 32768.0;
            // The product needs its own buffer, because each coefficient of p feeds three places
            // and must be read before it changes. The degree is at most 8 on entry, so j + 2 stays
            // within the 11 elements.
            double next[11] = {};
            for (int j = 0; j <= degree; ++j) {
                next[j] += p[j];
                next[j + 1] += -2.0 * q * p[j];
                next[j + 2] += p[j];
            }
            degree += 2;
            std::copy(next, next + 11, p);
        }
    }
    // The factors (1 + z^-1) and (1 - z^-1) add or subtract the preceding coefficient. The z^-11
    // terms need no storage: both products end in 1, so they cancel.
    for (int i = 0; i <= 10; ++i) {
        const double p = f[0][i] + (i > 0 ? f[0][i - 1] : 0.0);
        const double q = f[1][i] - (i > 0 ? f[1][i - 1] : 0.0);
        a[i] = (p + q) / 2.0;
    }
}

TEST(LspToLpc, MatchesTheDoublePrecisionExpansionWithinOneStep) {
    auto t = std::make_unique<vostrel::QuantiserTables>();
    vostrel::BuildDefaultTables(*t);
    std::mt19937 rng(4);
    int checked = 0;
    const std::int16_t reset[10] = {30000, 26000, 21000, 15000, 8000, 0, -8000, -15000, -21000, -26000};
    for (int trial = 0; trial < 3000; ++trial) {
        std::int16_t lsp[10];
        if (trial == 0) {
            std::copy(reset, reset + 10, lsp);
        } else {
            // The moduli are the row counts of the three dictionaries. The rows are joined here
            // without the spacing step, so some combinations do not fall across a seam and are
            // skipped.
            vostrel::LookUpLsp(*t, rng() % 256, rng() % 512, rng() % 512, lsp);
            if (!vostrel::LspFallStrictly(lsp)) continue;
        }
        std::int16_t a[11];
        vostrel::LspToLpc(lsp, a);
        double ref[11];
        ReferenceLpc(lsp, ref);
        // Coefficients are in Q12, where 4096 is 1.0, so the tolerance of 1.0 below is one step of
        // the output.
        EXPECT_EQ(a[0], 4096);
        for (int i = 1; i <= 10; ++i) {
            if (std::fabs(ref[i] * 4096.0) > 32000.0) continue;  // outside the 16-bit range
            ASSERT_NEAR(a[i], ref[i] * 4096.0, 1.0) << "trial " << trial << " a[" << i << "]";
        }
        ++checked;
    }
    // Guards against the skip above leaving too few sets for the comparison to mean much.
    EXPECT_GT(checked, 1000);
}

}  // namespace
