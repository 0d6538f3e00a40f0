// BCH(31,21) correction and the error counts, against the code's definition: syndromes computed
// here by polynomial division, codewords from the generator.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "decoders/paging/pocsag_bch.h"
#include "tests/gen/pocsag_encoder.h"

namespace {

using Bits = std::array<std::uint8_t, 32>;

Bits ToBits(std::uint32_t cw) {
    Bits b{};
    for (int k = 0; k < 32; ++k) b[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((cw >> (31 - k)) & 1u);
    return b;
}

// x^e mod g(x), g = 0x769.
unsigned PowerMod(int e) {
    unsigned r = 1;
    for (int i = 0; i < e; ++i) {
        r <<= 1;
        if (r & 0x400u) r ^= 0x769u;
    }
    return r;
}

TEST(PocsagBch, DataSyndromesAreThePowersOfXModuloTheGenerator) {
    const pocsag::CPocsagBch bch;
    // b1 is the coefficient of x^30 of the 31-bit code polynomial.
    for (int k = 0; k < 21; ++k) EXPECT_EQ(bch.Syndrome(k), PowerMod(30 - k)) << k;
    EXPECT_EQ(bch.Syndrome(0), 0x3B4u);
    EXPECT_EQ(bch.Syndrome(20), 0x369u);
}

TEST(PocsagBch, EveryPatternOfAtMostTwoErrorsHasItsOwnSyndrome) {
    std::vector<unsigned> single;
    for (int k = 0; k < 21; ++k) single.push_back(PowerMod(30 - k));
    for (int c = 0; c < 10; ++c) single.push_back(1u << c);
    std::set<unsigned> keys(single.begin(), single.end());
    for (std::size_t i = 0; i < single.size(); ++i)
        for (std::size_t j = i + 1; j < single.size(); ++j) keys.insert(single[i] ^ single[j]);
    EXPECT_EQ(keys.size(), 31u + 31u * 30u / 2u);
    EXPECT_EQ(keys.count(0u), 0u);
}

TEST(PocsagBch, SyncAndIdleCodewordsAreClean) {
    const pocsag::CPocsagBch bch;
    for (std::uint32_t cw : {gen::kPocsagSync, gen::kPocsagIdle, gen::PocsagAddressCodeword(1234567, 3)}) {
        Bits b = ToBits(cw);
        EXPECT_EQ(bch.Correct(b.data()), 0) << std::hex << cw;
        EXPECT_EQ(b, ToBits(cw));
    }
}

// Positions 0..20 are data (b1..b21), 21..30 check bits, 31 the parity bit.
enum class Where { Data, Check, Parity };
Where Of(int position) { return position < 21 ? Where::Data : position < 31 ? Where::Check : Where::Parity; }

// The error counts of single and double errors, by where they fall.
int ExpectedCount(int p, int q) {
    const Where a = Of(p);
    if (q < 0) return a == Where::Check ? 2 : 1;
    const Where b = Of(q);
    auto is = [&](Where x, Where y) { return (a == x && b == y) || (a == y && b == x); };
    if (is(Where::Data, Where::Data)) return 2;
    if (is(Where::Check, Where::Check)) return 2;
    if (is(Where::Data, Where::Check)) return 3;   // corrected, but the parity test then fails
    if (is(Where::Data, Where::Parity)) return 2;
    return 1;                                      // check bit and parity bit
}

TEST(PocsagBch, CorrectsEverySingleAndDoubleErrorWithTheDocumentedCounts) {
    const pocsag::CPocsagBch bch;
    const std::vector<std::uint32_t> words = {gen::kPocsagIdle, gen::PocsagCodeword(0x1ABCDEu),
                                              gen::PocsagAddressCodeword(0x00001u << 3 | 3u, 2)};
    for (const std::uint32_t cw : words) {
        const Bits clean = ToBits(cw);
        for (int p = 0; p < 32; ++p) {
            for (int q = -1; q < p; ++q) {
                Bits b = clean;
                b[static_cast<std::size_t>(p)] ^= 1u;
                if (q >= 0) b[static_cast<std::size_t>(q)] ^= 1u;
                const int count = bch.Correct(b.data());
                ASSERT_EQ(count, ExpectedCount(p, q)) << std::hex << cw << std::dec << " errors at " << p << ", " << q;
                // The data bits are always put right; check and parity bits are left as received.
                for (int k = 0; k < 21; ++k) ASSERT_EQ(b[static_cast<std::size_t>(k)], clean[static_cast<std::size_t>(k)]) << p << ", " << q;
            }
        }
    }
}

TEST(PocsagBch, NeverCallsThreeErrorsCleanOrSingle) {
    const pocsag::CPocsagBch bch;
    const Bits clean = ToBits(gen::PocsagCodeword(0x0F0F0u));
    int uncorrectable = 0;
    for (int p = 0; p < 31; ++p)
        for (int q = p + 1; q < 31; ++q)
            for (int r = q + 1; r < 31; ++r) {
                Bits b = clean;
                b[static_cast<std::size_t>(p)] ^= 1u;
                b[static_cast<std::size_t>(q)] ^= 1u;
                b[static_cast<std::size_t>(r)] ^= 1u;
                const int count = bch.Correct(b.data());
                ASSERT_GE(count, 2) << p << ", " << q << ", " << r;
                if (count == 3) ++uncorrectable;
            }
    EXPECT_GT(uncorrectable, 0);
}

}  // namespace
