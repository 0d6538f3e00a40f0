// The generator against ITU-R M.584-2: the codewords it builds from their information bits are the
// standard's own synchronisation and idle codewords, and its layouts are the Annex's.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "tests/gen/pocsag_encoder.h"

namespace {

TEST(PocsagGenerator, RebuildsTheStandardsSyncAndIdleCodewordsFromTheirInformationBits) {
    EXPECT_EQ(gen::PocsagRecode(gen::kPocsagSync), gen::kPocsagSync);
    EXPECT_EQ(gen::PocsagRecode(gen::kPocsagIdle), gen::kPocsagIdle);
    // Every codeword it makes has even parity over all 32 bits.
    for (std::uint32_t info : {0u, 1u, 0x1FFFFFu, 0x12345u, 0x100000u})
        EXPECT_EQ(std::popcount(gen::PocsagCodeword(info)) % 2, 0) << info;
}

TEST(PocsagGenerator, AddressCodewordCarriesTheUpperEighteenRicBitsAndTheFunction) {
    const std::uint32_t cw = gen::PocsagAddressCodeword(1234567, 3);
    EXPECT_EQ(cw >> 31, 0u);  // flag: address
    EXPECT_EQ((cw >> 13) & 0x3FFFFu, 1234567u >> 3);
    EXPECT_EQ((cw >> 11) & 3u, 3u);
}

TEST(PocsagGenerator, NumericDigitsAreFourBitBcdLeastSignificantBitFirstPaddedWithSpaces) {
    const std::vector<int> bits = gen::PocsagNumericBits("1U");
    ASSERT_EQ(bits.size(), 20u);  // five digits fill one codeword
    const std::vector<int> want = {1, 0, 0, 0, /*U*/ 1, 1, 0, 1, /*space*/ 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    EXPECT_EQ(bits, want);
}

TEST(PocsagGenerator, AlphaCharactersAreSevenBitsLeastSignificantFirst) {
    const std::vector<int> bits = gen::PocsagAlphaBits("A");
    EXPECT_EQ(bits, (std::vector<int>{1, 0, 0, 0, 0, 0, 1}));
    const std::vector<std::uint32_t> words = gen::PocsagMessageCodewords(bits);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0] >> 31, 1u);  // flag: message
    EXPECT_EQ((words[0] >> 11) & 0xFFFFFu, 0b10000010000000000000u);
}

TEST(PocsagGenerator, PutsEachAddressInItsFrameAfterAPreambleAndTheSync) {
    const gen::PocsagPage page{0x0000B, 0, gen::PageKind::AddressOnly, ""};  // frame 3
    const std::vector<int> bits = gen::PocsagTransmissionBits({page}, 576);
    ASSERT_EQ(bits.size(), 576u + 17u * 32u);
    for (int k = 0; k < 576; ++k) ASSERT_EQ(bits[static_cast<std::size_t>(k)], k % 2 == 0 ? 1 : 0) << k;
    auto word = [&](int slot) {  // slot 0 is the sync
        std::uint32_t w = 0;
        for (int k = 0; k < 32; ++k) w = (w << 1) | static_cast<std::uint32_t>(bits[static_cast<std::size_t>(576 + 32 * slot + k)]);
        return w;
    };
    EXPECT_EQ(word(0), gen::kPocsagSync);
    for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(word(slot), gen::kPocsagIdle) << slot;
    EXPECT_EQ(word(7), gen::PocsagAddressCodeword(0x0000B, 0));
    EXPECT_EQ(word(8), gen::kPocsagIdle);
}

}  // namespace
