// The AMBE frame convention shared with the voice layer: Golay rows, the C1 mask, the frame array
// and the interleaved air order.

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <utility>
#include <vector>

#include "tests/gen/ambe_frame.h"

namespace {

// Checks the generator's AMBE frame layer from the code words up to the dibits on air. The two
// Golay encoders are run over all 4096 data words and the row 1 mask is recomputed from its
// recurrence. The frame tests then build on those functions: they take random parameters, read the
// rows back out of the frame array and compare them with the encoder output. The remaining tests
// fix the air order, the round trips and the bit-flip helpers, one of which the DMR stream tests
// use to damage frames.
TEST(AmbeFrame, ExtendedGolayCodewordsHaveEvenWeightAndDistanceEight) {
    std::vector<std::uint32_t> words(4096);
    for (std::uint32_t d = 0; d < 4096; ++d) {
        words[d] = gen::AmbeGolay24(d);
        ASSERT_EQ(words[d] >> 12, d);
        ASSERT_EQ(std::popcount(words[d]) % 2, 0);
    }
    // Starts at the word length, the largest distance possible, so pairs can only lower it. The
    // expected 8 is an exact minimum, hence the full run over about 8.4 million pairs.
    int best = 24;
    for (std::size_t a = 0; a < words.size(); ++a)
        for (std::size_t b = a + 1; b < words.size(); ++b) best = std::min(best, std::popcount(words[a] ^ words[b]));
    EXPECT_EQ(best, 8);
}

TEST(AmbeFrame, Golay23IsPerfectEveryWordIsWithinThreeOfExactlyOneCodeword) {
    // 4096 spheres of radius 3 hold 4096 x (1 + 23 + 253 + 1771) = 2^23 words: they tile the space
    // exactly when no word is covered twice.
    std::vector<std::uint8_t> covered(1u << 23, 0);
    for (std::uint32_t d = 0; d < 4096; ++d) {
        const std::uint32_t c = gen::AmbeGolay23(d);
        auto mark = [&](std::uint32_t w) { ++covered[w]; };
        mark(c);
        for (int i = 0; i < 23; ++i) {
            mark(c ^ (1u << i));
            for (int j = i + 1; j < 23; ++j) {
                mark(c ^ (1u << i) ^ (1u << j));
                for (int k = j + 1; k < 23; ++k) mark(c ^ (1u << i) ^ (1u << j) ^ (1u << k));
            }
        }
    }
    // The marks add up to 4096 x 2048 = 2^23, as many as there are words. A word hit twice would
    // leave another at 0, so counting the ones detects overlaps and gaps alike.
    std::size_t once = 0;
    for (std::uint8_t v : covered) once += (v == 1);
    EXPECT_EQ(once, covered.size());
}

TEST(AmbeFrame, Row1MaskFollowsTheCongruentialSequence) {
    // u0 = 0: p0 = 0, p1 = 13849 (bit 15 clear, column 22), p2 = 174 x 13849 mod 65536 = 50430
    // (bit 15 set, column 21).
    const std::uint32_t m0 = gen::AmbeRow1Mask(0);
    EXPECT_EQ((m0 >> 22) & 1u, 0u);
    EXPECT_EQ((m0 >> 21) & 1u, 1u);
    for (std::uint32_t u0 : {0u, 1u, 0x800u, 0xFFFu, 0x5A5u}) {
        // The seed stays below 65536 (0xFFF gives 65520), and 173 x 65535 + 13849 still fits in 32
        // bits, so nothing wraps before the modulo.
        std::uint32_t p = 16 * u0;
        std::uint32_t expected = 0;
        for (int n = 1; n <= 23; ++n) {
            p = (173 * p + 13849) % 65536;
            // This tests bit 15 of p. Step 1 lands in column 22 and step 23 in column 0, which
            // leaves bit 23 clear.
            if (p >= 32768) expected |= 1u << (23 - n);
        }
        EXPECT_EQ(gen::AmbeRow1Mask(u0), expected) << u0;
        EXPECT_EQ(gen::AmbeRow1Mask(u0) >> 23, 0u);
    }
}

TEST(AmbeFrame, FrameRowsFollowTheConvention) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        const gen::AmbeParams p = gen::AmbeRandomParams(seed);
        const gen::AmbeFields f = gen::AmbeSplitParams(p);
        const gen::AmbeFrame frame = gen::AmbeFrameFromParams(p);
        // Reads a row with its highest used column as the most significant bit, the order in which
        // the encoders return their words.
        auto row = [&](int r, int bits) {
            std::uint32_t v = 0;
            for (int c = bits - 1; c >= 0; --c) v = (v << 1) | static_cast<std::uint32_t>(frame.bits[r][c]);
            return v;
        };
        EXPECT_EQ(row(0, 24), gen::AmbeGolay24(f.u0));
        // The mask depends on u0, so it can be taken off only with the u0 of the same frame; a
        // second XOR with it restores the plain codeword.
        EXPECT_EQ(row(1, 23) ^ gen::AmbeRow1Mask(f.u0), gen::AmbeGolay23(f.u1));
        // u2 and u3 stand in the frame without code or mask.
        EXPECT_EQ(row(2, 11), f.u2);
        EXPECT_EQ(row(3, 14), f.u3);
        // u0's most significant bit is params[0] and sits in column 23.
        EXPECT_EQ(frame.bits[0][23], static_cast<char>(p[0]));
        for (int r = 1; r < 4; ++r)
            for (int c = gen::kAmbeRowBits[r]; c < 24; ++c) EXPECT_EQ(frame.bits[r][c], 0);
        EXPECT_EQ(gen::AmbeParamsFromFrame(frame), p);
    }
}

TEST(AmbeFrame, ParamsArrayAndPointerFormsAgree) {
    const gen::AmbeParams p = gen::AmbeRandomParams(77);
    char frame[4][24];
    gen::AmbeFrameFromParams(p.data(), frame);
    const gen::AmbeFrame f = gen::AmbeFrameFromParams(p);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 24; ++c) EXPECT_EQ(frame[r][c], f.bits[r][c]);
}

TEST(AmbeFrame, AirOrderIsABijectionOntoTheUsedPositions) {
    std::set<std::pair<int, int>> seen;
    for (int d = 0; d < gen::kAmbeFrameDibits; ++d) {
        for (int b = 0; b < 2; ++b) {
            const gen::AmbeBitPosition p = gen::AmbePosition(d, b);
            ASSERT_GE(p.row, 0);
            ASSERT_LT(p.row, 4);
            ASSERT_GE(p.column, 0);
            ASSERT_LT(p.column, gen::kAmbeRowBits[p.row]);
            // The set drops repeats. 36 dibits insert 72 pairs and the rows offer 24 + 23 + 11 +
            // 14 = 72 positions, so 72 distinct entries mean that none is missed.
            seen.insert({p.row, p.column});
        }
    }
    EXPECT_EQ(seen.size(), 72u);
}

TEST(AmbeFrame, AirOrderPlacesTheQuartersAsDefined) {
    struct Row {
        int dibit, bit, row, column;
    };
    // v numbers the used bits row by row from the highest column down. Its four quarters of 18 go
    // to bit 0 of the even dibits, bit 1 of the even, bit 0 of the odd and bit 1 of the odd. v58
    // is the fifth of the last quarter, so dibit 9, bit 1.
    const Row rows[] = {
        {0, 0, 0, 23},   // v0
        {0, 1, 0, 5},    // v18
        {1, 0, 1, 10},   // v36
        {1, 1, 2, 3},    // v54
        {2, 0, 0, 22},   // v1
        {12, 1, 1, 22},  // v24
        {9, 1, 3, 13},   // v58
        {34, 0, 0, 6},   // v17
        {34, 1, 1, 11},  // v35
        {35, 0, 2, 4},   // v53
        {35, 1, 3, 0},   // v71
    };
    for (const Row& r : rows) {
        const gen::AmbeBitPosition p = gen::AmbePosition(r.dibit, r.bit);
        EXPECT_EQ(p.row, r.row) << r.dibit << "/" << r.bit;
        EXPECT_EQ(p.column, r.column) << r.dibit << "/" << r.bit;
    }
}

TEST(AmbeFrame, DibitsRoundTrip) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const gen::AmbeFrame f = gen::AmbeFrameFromParams(gen::AmbeRandomParams(seed));
        const gen::AmbeDibits d = gen::AmbeFrameToDibits(f);
        for (std::uint8_t v : d) EXPECT_LT(v, 4);
        EXPECT_EQ(gen::AmbeFrameFromDibits(d), f);
    }
}

TEST(AmbeFrame, FlippingRow0BitsGivesThatDistance) {
    const gen::AmbeFrame clean = gen::AmbeFrameFromParams(gen::AmbeRandomParams(5));
    for (int k = 0; k <= 24; ++k) {
        gen::AmbeFrame f = clean;
        gen::AmbeFlipRow0Bits(f, k);
        EXPECT_EQ(gen::AmbeBitDistance(f, clean), k);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 24; ++c) ASSERT_EQ(f.bits[r][c], clean.bits[r][c]);
    }
    for (int row = 1; row < 4; ++row) {
        gen::AmbeFrame f = clean;
        // A column flipped twice would return to its old value, so a distance of 3 also shows that
        // the flips hit different columns.
        gen::AmbeFlipRowBits(f, row, 3, 2, 5);
        EXPECT_EQ(gen::AmbeBitDistance(f, clean), 3) << row;
    }
}

TEST(AmbeFrame, RandomParamsAreReproducibleAndDiffer) {
    EXPECT_EQ(gen::AmbeRandomParams(9), gen::AmbeRandomParams(9));
    EXPECT_NE(gen::AmbeRandomParams(9), gen::AmbeRandomParams(10));
    int ones = 0;
    for (std::uint64_t s = 0; s < 100; ++s)
        for (std::uint8_t b : gen::AmbeRandomParams(s)) ones += b;
    // 100 seeds of 49 bits give 4900 bits, so the bounds are 1960 and 2940. The seeds are fixed,
    // which makes the outcome repeatable.
    EXPECT_GT(ones, 49 * 100 * 4 / 10);
    EXPECT_LT(ones, 49 * 100 * 6 / 10);
}

}  // namespace
