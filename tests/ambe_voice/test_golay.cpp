// The Golay codes of the voice frame: the encoder gives the code's known weight distribution and
// agrees with a shift-register encoder; Golay(23,12) corrects every pattern of up to three errors
// on every code word; the extended code corrects up to three and detects four.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <vector>

#include "decoders/digivoice/voice/golay.h"
#include "tests/ambe_voice/ambe_test_frames.h"

namespace {

// Every error pattern over `bits` bits with weight 0 to maxWeight.
std::vector<std::uint32_t> PatternsUpTo(int bits, int maxWeight) {
    std::vector<std::uint32_t> patterns;
    for (std::uint32_t e = 0; e < (1u << bits); ++e) {
        if (std::popcount(e) <= maxWeight) patterns.push_back(e);
    }
    return patterns;
}

std::vector<std::uint32_t> PatternsOfWeight(int bits, int weight) {
    std::vector<std::uint32_t> patterns;
    for (std::uint32_t e = 0; e < (1u << bits); ++e) {
        if (std::popcount(e) == weight) patterns.push_back(e);
    }
    return patterns;
}

TEST(Golay23, EncoderAgreesWithAShiftRegisterEncoder) {
    for (std::uint32_t u = 0; u < 4096; ++u) {
        ASSERT_EQ(Golay23Encode(u), ambetest::Golay23(u)) << u;
        ASSERT_EQ(Golay23Remainder(Golay23Encode(u)), 0u) << u;
    }
}

TEST(Golay23, CodeWordsHaveTheGolayWeightDistribution) {
    // The weight enumerator of the binary Golay(23,12) code; minimum distance 7.
    const std::map<int, int> expected = {{0, 1},     {7, 253},  {8, 506},  {11, 1288},
                                         {12, 1288}, {15, 506}, {16, 253}, {23, 1}};
    std::map<int, int> weights;
    for (std::uint32_t u = 0; u < 4096; ++u) ++weights[std::popcount(Golay23Encode(u))];
    EXPECT_EQ(weights, expected);
}

TEST(Golay23, SyndromeTableHoldsEveryPatternOfWeightThreeOrLessOnce) {
    const auto& table = Golay23SyndromeTable();
    std::map<std::uint32_t, int> seen;
    for (std::uint32_t s = 0; s < table.size(); ++s) {
        EXPECT_LE(std::popcount(table[s]), 3) << s;
        EXPECT_EQ(Golay23Remainder(table[s]), s);
        ++seen[table[s]];
    }
    EXPECT_EQ(seen.size(), 2048u);  // 1 + 23 + 253 + 1771: the code is perfect
}

// Exhaustive: all 4096 code words with all 2048 patterns of weight 0 to 3.
TEST(Golay23, CorrectsEveryPatternOfUpToThreeErrorsOnEveryCodeWord) {
    const std::vector<std::uint32_t> patterns = PatternsUpTo(23, 3);
    ASSERT_EQ(patterns.size(), 2048u);
    for (std::uint32_t u = 0; u < 4096; ++u) {
        const std::uint32_t c = ambetest::Golay23(u);
        for (std::uint32_t e : patterns) {
            const Golay23Decoded d = Golay23Decode(c ^ e);
            if (d.data != u || d.codeword != c || d.errors != std::popcount(e)) {
                FAIL() << "data " << u << " pattern " << std::hex << e << " gave data " << d.data
                       << " errors " << std::dec << d.errors;
            }
        }
    }
}

// Exhaustive: all 4096 extended code words with all 2325 patterns of weight 0 to 3 over 24 bits,
// the parity bit included.
TEST(Golay24, CorrectsEveryPatternOfUpToThreeErrorsOnEveryCodeWord) {
    const std::vector<std::uint32_t> patterns = PatternsUpTo(24, 3);
    ASSERT_EQ(patterns.size(), 2325u);
    for (std::uint32_t u = 0; u < 4096; ++u) {
        const std::uint32_t c = ambetest::Golay24(u);
        for (std::uint32_t e : patterns) {
            const Golay24Decoded d = Golay24Decode(c ^ e);
            if (!d.corrected || d.data != u || d.codeword != c || d.errors != std::popcount(e)) {
                FAIL() << "data " << u << " pattern " << std::hex << e << " gave data " << d.data
                       << " errors " << std::dec << d.errors << " corrected " << d.corrected;
            }
        }
    }
}

// All 10626 patterns of weight 4 over 24 bits on a sample of 68 code words (every 61st data
// value, 0 and 4095 among the ends of the sweep): detected, reported as four errors, the word
// handed back as received.
TEST(Golay24, DetectsEveryPatternOfFourErrors) {
    const std::vector<std::uint32_t> patterns = PatternsOfWeight(24, 4);
    ASSERT_EQ(patterns.size(), 10626u);
    std::vector<std::uint32_t> sample;
    for (std::uint32_t u = 0; u < 4096; u += 61) sample.push_back(u);
    sample.push_back(4095);
    for (std::uint32_t u : sample) {
        const std::uint32_t c = ambetest::Golay24(u);
        for (std::uint32_t e : patterns) {
            const std::uint32_t r = c ^ e;
            const Golay24Decoded d = Golay24Decode(r);
            if (d.corrected || d.errors != 4 || d.codeword != r || d.data != (r >> 12)) {
                FAIL() << "data " << u << " pattern " << std::hex << e << " was taken as corrected";
            }
        }
    }
}

}  // namespace
