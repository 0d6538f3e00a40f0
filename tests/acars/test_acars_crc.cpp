// The decoder's CRC table and single-bit syndromes: the published table values, the CRC-16/KERMIT
// check value, agreement with the generator's bit-by-bit check sequence, and S(m, b) as the
// syndrome of one flipped bit m bytes before the end of a real block.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoders/acars/acars_channel.h"
#include "tests/gen/acars_signal.h"

namespace {

std::uint16_t CrcOf(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) crc = acars_crc_update(crc, b);
    return crc;
}

TEST(AcarsCrc, TableHoldsTheReflectedCcittValues) {
    const std::uint16_t singleBits[8] = {0x1189, 0x2312, 0x4624, 0x8C48, 0x1081, 0x2102, 0x4204, 0x8408};
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(acars_crc_table(1 << b), singleBits[b]) << b;
        EXPECT_EQ(acars_bit_syndrome(0, b), singleBits[b]) << b;
    }
    EXPECT_EQ(acars_crc_table(0), 0);
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t byte = static_cast<std::uint8_t>(i);
        EXPECT_EQ(acars_crc_table(i), gen::AcarsBcs(&byte, 1)) << i;
    }
}

TEST(AcarsCrc, CheckValueOf123456789) {
    const std::string s = "123456789";
    EXPECT_EQ(CrcOf(std::vector<std::uint8_t>(s.begin(), s.end())), 0x2189);
}

TEST(AcarsCrc, ABlockWithItsCheckBytesLowFirstGivesZero) {
    const std::vector<std::uint8_t> lowFirst = gen::AcarsCheckedText(gen::AcarsFrame{});
    EXPECT_EQ(CrcOf(lowFirst), 0);
    std::vector<std::uint8_t> highFirst = lowFirst;
    std::swap(highFirst[highFirst.size() - 1], highFirst[highFirst.size() - 2]);
    EXPECT_NE(CrcOf(highFirst), 0);
}

// A bit flipped in byte p of a checked sequence of n text bytes and two check bytes leaves the
// syndrome S(n - p + 1, b); the check bytes themselves are m = 1 and m = 0.
TEST(AcarsCrc, BitSyndromesMatchFlippedBitsOfARealBlock) {
    gen::AcarsFrame f;
    f.text = std::string(240 - 24, 'T');
    const std::vector<std::uint8_t> good = gen::AcarsCheckedText(f);
    const int n = static_cast<int>(good.size()) - 2;
    ASSERT_EQ(n, 240);
    for (int p : {0, 1, 12, 100, n - 1, n, n + 1}) {
        for (int b = 0; b < 8; ++b) {
            std::vector<std::uint8_t> bad = good;
            bad[static_cast<std::size_t>(p)] ^= static_cast<std::uint8_t>(1 << b);
            EXPECT_EQ(CrcOf(bad), acars_bit_syndrome(n - p + 1, b)) << "byte " << p << " bit " << b;
        }
    }
}

}  // namespace
