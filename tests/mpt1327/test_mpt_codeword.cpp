// The codeword check and its correction: the generator's codewords (built from the standard's
// polynomial division) pass the decoder's check; the syndrome table holds exactly the single and
// adjacent double errors; every such error is corrected in place, every separated pair and every
// triple is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "decoders/mpt1327/mpt_decoder.h"
#include "tests/gen/mpt_codeword.h"

namespace {

std::vector<std::uint64_t> SampleCodewords() {
    return {gen::MptGtc(0x55, 1001, 0x1ff, 2002, false), gen::MptGtc(0x7f, 8191, 1, 0, true, 3),
            gen::MptAloha(0, 0, 0),                      gen::MptClear(0x3ff, 0x3ff),
            gen::MptBcast(4, 0x7fff, 0x3ffff),           gen::MptSystemCodeword(0x1234),
            gen::MptEncode(0),                           gen::MptEncode((std::uint64_t{1} << 48) - 1)};
}

std::uint16_t SyndromeOf(std::uint64_t c) {
    std::uint16_t w[4];
    gen::MptWords(c, w);
    return MptSyndrome(w);
}

TEST(MptCodeword, EncodedCodewordsHaveSyndromeZero) {
    for (std::uint64_t c : SampleCodewords()) {
        EXPECT_EQ(SyndromeOf(c), 0) << std::hex << c;
        // The last check bit is sent inverted, so even the all-zero information is not all zero.
        EXPECT_NE(c & 0xffff, 0u);
    }
    EXPECT_EQ(gen::MptEncode(0), 0x3u);  // bit 63 inverted, bit 64 restoring even parity
}

TEST(MptCodeword, SystemCodewordEndsInTheSyncPatternWithTheSolvedCcs) {
    // SYS 0x1234: the only CCS that gives SYNC, and the one that gives SYNT.
    EXPECT_EQ(gen::MptSolveCcs(0x1234, gen::kMptSync), std::optional<std::uint16_t>(0x4221));
    EXPECT_EQ(gen::MptSolveCcs(0x1234, gen::kMptSynt), std::optional<std::uint16_t>(0x013B));
    for (std::uint16_t pattern : {gen::kMptSync, gen::kMptSynt}) {
        const std::uint64_t c = gen::MptSystemCodeword(0x1234, pattern);
        std::uint16_t w[4];
        gen::MptWords(c, w);
        EXPECT_EQ(w[3], pattern);
        EXPECT_EQ(w[2], kMptPreamble);
        EXPECT_EQ(w[0], 0x1234);  // bit 1 = 0, SYS in bits 2-16
        EXPECT_EQ(MptSyndrome(w), 0);
    }
}

TEST(MptSyndromeTable, HoldsExactlyTheSingleAndAdjacentDoubleErrors) {
    const CMptSyndromeTable table;
    EXPECT_EQ(table.Collisions(), 0);
    int filled = 0;
    std::set<int> singles, doubles;
    for (int s = 0; s < CMptSyndromeTable::kSize; ++s) {
        const int e = table[static_cast<std::uint16_t>(s)];
        if (e == 0) continue;
        ++filled;
        (s & kMptSyndromeParity ? singles : doubles).insert(e);
    }
    EXPECT_EQ(filled, 127);
    EXPECT_EQ(singles.size(), 64u);
    EXPECT_EQ(doubles.size(), 63u);
    EXPECT_EQ(*singles.rbegin(), 64);
    EXPECT_EQ(*doubles.rbegin(), 63);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[0xFFFF], 0);
}

TEST(MptSyndromeTable, ExamplesOfTheCheck) {
    const CMptSyndromeTable table;
    struct Case {
        std::vector<int> errors;
        std::uint16_t syndrome;
        int entry;
    };
    const Case cases[] = {
        {{64}, 0x8000, 64},      // the parity bit alone
        {{63}, 0xE815, 63},      // the inverted last check bit
        {{63, 64}, 0x6815, 63},  // both
    };
    const std::uint64_t valid = gen::MptGtc(1, 2, 3, 4, false);
    for (const Case& c : cases) {
        EXPECT_EQ(SyndromeOf(gen::MptFlipBits(valid, c.errors)), c.syndrome);
        EXPECT_EQ(table[c.syndrome], c.entry);
    }
}

TEST(MptCheckCodeword, CorrectsEverySingleAndAdjacentDoubleErrorInPlace) {
    CMptDecoder dec;
    for (std::uint64_t c : SampleCodewords()) {
        std::uint16_t want[4];
        gen::MptWords(c, want);
        for (int p = 1; p <= 64; ++p) {
            for (int width : {1, 2}) {
                if (p + width - 1 > 64) continue;
                std::vector<int> errors = {p};
                if (width == 2) errors.push_back(p + 1);
                std::uint16_t w[4];
                gen::MptWords(gen::MptFlipBits(c, errors), w);
                ASSERT_EQ(dec.CheckCodeword(w), 0) << "bit " << p << " width " << width;
                for (int i = 0; i < 4; ++i) ASSERT_EQ(w[i], want[i]) << "bit " << p << " width " << width;
            }
        }
    }
}

TEST(MptCheckCodeword, RefusesSeparatedPairsAndTriplesAndLeavesThemAlone) {
    CMptDecoder dec;
    const std::uint64_t c = gen::MptGtc(0x55, 1001, 0x1ff, 2002, false);
    int refused = 0;
    auto check = [&](const std::vector<int>& errors) {
        const std::uint64_t bad = gen::MptFlipBits(c, errors);
        std::uint16_t w[4], before[4];
        gen::MptWords(bad, w);
        gen::MptWords(bad, before);
        const std::uint16_t s = dec.CheckCodeword(w);
        EXPECT_NE(s, 0);
        EXPECT_EQ(s, MptSyndrome(before));
        EXPECT_EQ(dec.CorrectCodeword(s, w), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(w[i], before[i]);
        ++refused;
    };
    for (int a = 1; a <= 64; ++a)
        for (int b = a + 2; b <= 64; ++b) check({a, b});
    for (int a = 1; a <= 64; a += 3)
        for (int b = a + 1; b <= 64; b += 2)
            for (int d = b + 1; d <= 64; d += 5) check({a, b, d});
    EXPECT_GT(refused, 2000);
}

TEST(MptCheckCodeword, SyndromeFfffIsUncorrectable) {
    CMptDecoder dec;
    std::uint16_t w[4] = {1, 2, 3, 4};
    EXPECT_EQ(dec.CorrectCodeword(0xFFFF, w), 0);
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[3], 4);
}

}  // namespace
