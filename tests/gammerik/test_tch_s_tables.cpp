// The coding tables against constructions of their own: the CRC against polynomial long division,
// the bit classes against the speech parameters' widths, the interleaver and the puncturing
// against their defining properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "gammerik/tch_s_tables.h"

namespace {

// Remainder of the dividend (first bit = highest power) divided by the generator (coefficients
// from x^8 down to x^0), one bit at a time.
std::vector<std::uint8_t> LongDivisionRemainder(std::vector<std::uint8_t> dividend, const std::vector<std::uint8_t>& gen) {
    for (std::size_t i = 0; i + gen.size() <= dividend.size(); ++i)
        if (dividend[i] != 0)
            for (std::size_t j = 0; j < gen.size(); ++j) dividend[i + j] ^= gen[j];
    return {dividend.end() - static_cast<std::ptrdiff_t>(gen.size() - 1), dividend.end()};
}

// The CRC as defined: the message times x^8, with the register's all-ones preset acting on the
// message's first 8 bits, divided by x^8 + x^2 + x + 1.
std::uint8_t CrcByDivision(const std::vector<std::uint8_t>& message) {
    const std::vector<std::uint8_t> gen = {1, 0, 0, 0, 0, 0, 1, 1, 1};
    std::vector<std::uint8_t> dividend = message;
    for (std::size_t i = 0; i < 8 && i < dividend.size(); ++i) dividend[i] ^= 1;
    dividend.insert(dividend.end(), 8, 0);
    const std::vector<std::uint8_t> r = LongDivisionRemainder(dividend, gen);
    std::uint8_t v = 0;
    for (std::uint8_t b : r) v = static_cast<std::uint8_t>((v << 1) | b);
    return v;
}

TEST(TchSTables, CrcMatchesPolynomialDivision) {
    std::vector<std::vector<std::uint8_t>> cases;
    cases.emplace_back(60, 0);
    cases.emplace_back(60, 1);
    for (int k : {0, 7, 8, 31, 59}) {
        std::vector<std::uint8_t> one(60, 0);
        one[static_cast<std::size_t>(k)] = 1;
        cases.push_back(one);
    }
    std::mt19937 rng(3);
    for (int n = 0; n < 200; ++n) {
        std::vector<std::uint8_t> m(60);
        for (auto& b : m) b = static_cast<std::uint8_t>(rng() & 1u);
        cases.push_back(m);
    }
    for (const auto& m : cases)
        ASSERT_EQ(gammerik::Crc8(m.data(), 60), CrcByDivision(m)) << "message starting " << int(m[0]) << int(m[1]);
    EXPECT_NE(gammerik::Crc8(cases[0].data(), 60), 0) << "an all-zero block must not carry an all-zero CRC";
}

TEST(TchSTables, CrcCatchesEverySingleAndDoubleError) {
    std::mt19937 rng(4);
    std::vector<std::uint8_t> m(60);
    for (auto& b : m) b = static_cast<std::uint8_t>(rng() & 1u);
    const std::uint8_t good = gammerik::Crc8(m.data(), 60);
    for (int i = 0; i < 60; ++i)
        for (int j = i; j < 60; ++j) {
            std::vector<std::uint8_t> e = m;
            e[static_cast<std::size_t>(i)] ^= 1;
            if (j != i) e[static_cast<std::size_t>(j)] ^= 1;
            ASSERT_NE(gammerik::Crc8(e.data(), 60), good) << i << "," << j;
        }
}

// Widths of the 23 speech parameters in frame order.
constexpr int kWidths[23] = {8, 9, 9, 8, 14, 1, 1, 6, 5, 14, 1, 1, 6, 5, 14, 1, 1, 6, 5, 14, 1, 1, 6};

TEST(TchSTables, ClassOrderIsAPermutationWithTheClassSizes) {
    std::vector<int> seen(137, 0);
    for (std::int16_t b : gammerik::kClassOrder) {
        ASSERT_GE(b, 0);
        ASSERT_LT(b, 137);
        ++seen[static_cast<std::size_t>(b)];
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    int n[3] = {0, 0, 0};
    for (int bit = 0; bit < 137; ++bit) ++n[gammerik::BitClass(bit)];
    EXPECT_EQ(n[0], 51);
    EXPECT_EQ(n[1], 56);
    EXPECT_EQ(n[2], 30);
    for (int p = 0; p < 137; ++p) {
        const int expected = p < 51 ? 0 : p < 107 ? 1 : 2;
        ASSERT_EQ(gammerik::BitClass(gammerik::kClassOrder[static_cast<std::size_t>(p)]), expected) << p;
    }
}

// Within a parameter, a bit is never better protected than a more significant one; every
// parameter's most significant bit is protected; the LSPs, lags and gains lead with class 2.
TEST(TchSTables, MoreSignificantBitsAreProtectedAtLeastAsWell) {
    const std::set<int> leadClass2 = {0, 1, 2, 3, 7, 8, 12, 13, 17, 18, 22};  // parameter numbers - 1
    int first = 0;
    for (int p = 0; p < 23; ++p) {
        EXPECT_GE(gammerik::BitClass(first), 1) << "parameter " << p + 1;
        if (leadClass2.count(p) != 0) {
            EXPECT_EQ(gammerik::BitClass(first), 2) << "parameter " << p + 1;
        }
        for (int k = 1; k < kWidths[p]; ++k)
            EXPECT_LE(gammerik::BitClass(first + k), gammerik::BitClass(first + k - 1)) << "parameter " << p + 1 << " bit " << k;
        first += kWidths[p];
    }
    EXPECT_EQ(first, 137);
}

TEST(TchSTables, InterleaverIsAPermutationThatSpreadsNeighbours) {
    std::vector<int> seen(432, 0);
    for (int i = 0; i < 432; ++i) ++seen[static_cast<std::size_t>(gammerik::InterleavedPosition(i))];
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    for (int i = 0; i < 432; ++i)
        for (int d = 1; d <= 12 && i + d < 432; ++d) {
            const int gap = std::abs(gammerik::InterleavedPosition(i + d) - gammerik::InterleavedPosition(i));
            ASSERT_GE(std::min(gap, 432 - gap), 33) << i << " and " << i + d;
        }
}

TEST(TchSTables, PuncturingIsRateCompatibleAndFillsTheBurst) {
    int sent1 = 0, sent2 = 0;
    for (int phase = 0; phase < 8; ++phase)
        for (int out = 0; out < 3; ++out) {
            const int a = gammerik::kClass1Pattern[static_cast<std::size_t>(phase)][static_cast<std::size_t>(out)];
            const int b = gammerik::kClass2Pattern[static_cast<std::size_t>(phase)][static_cast<std::size_t>(out)];
            EXPECT_LE(a, b) << "sent at 8/12 but not at 8/18: phase " << phase << " output " << out;
            sent1 += a;
            sent2 += b;
        }
    EXPECT_EQ(sent1, 12);
    EXPECT_EQ(sent2, 18);
    // Each sent bit comes from a distinct mother bit, in order: 168 from the 112 class-1 steps,
    // 162 from the 72 steps of class 2, CRC and tail, with the 102 uncoded bits filling 432.
    for (int c = 1; c < gammerik::kCodedBits; ++c)
        ASSERT_LT(gammerik::kSentMotherIndex[static_cast<std::size_t>(c - 1)], gammerik::kSentMotherIndex[static_cast<std::size_t>(c)]);
    EXPECT_LT(gammerik::kSentMotherIndex[167], 112 * 3);
    EXPECT_GE(gammerik::kSentMotherIndex[168], 112 * 3);
    EXPECT_LT(gammerik::kSentMotherIndex[329], 184 * 3);
}

}  // namespace
