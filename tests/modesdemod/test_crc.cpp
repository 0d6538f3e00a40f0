// The library's byte-table CRC against the bitwise long division by G(x).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "modesdemod/crc_table.h"
#include "tests/gen/crc24.h"
#include "tests/gen/modes_reply.h"

namespace {

using plovenix::CrcResidue;
using plovenix::kCrcTable;

// The table is a compile-time constant: nothing is built at run time, so creators cannot race.
static_assert(kCrcTable[0] == 0);
// Byte 1 stands for the lone term x^0, so its entry is x^24 mod G, which is the low 24 bits of G
// itself.
static_assert(kCrcTable[1] == 0xFFF409);
static_assert(kCrcTable[0x80] == 0x0706C0);
// The table is linear over XOR, so this entry is the XOR of the eight single-bit entries.
static_assert(kCrcTable[255] == 0xFA0480);

std::uint32_t Residue(const std::vector<std::uint8_t>& frame) {
    return CrcResidue(frame.data(), static_cast<int>(frame.size()));
}

TEST(CrcTable, EveryEntryIsTheByteTimesX24ModG) {
    for (std::uint32_t i = 0; i < 256; ++i) {
        const std::uint8_t byte = static_cast<std::uint8_t>(i);
        EXPECT_EQ(kCrcTable[i], gen::ModeSCrcRemainder(&byte, 8)) << "entry " << i;
    }
}

TEST(CrcResidue, PublishedSquittersHaveZeroResidue) {
    for (const gen::ModeSPublishedSquitter& f : gen::kModeSPublishedSquitters) {
        const auto frame = gen::HexBytes(f.hex);
        ASSERT_EQ(frame.size(), 14u);
        EXPECT_EQ(Residue(frame), 0u) << f.hex;
        EXPECT_EQ(gen::ModeSResidue(frame), 0u) << f.hex;
    }
}

// Even trials use 7 bytes and odd ones 14, the two reply lengths. Random frames rarely have
// residue 0, so full 24-bit values get compared, and the fixed seed makes a failing trial
// repeatable.
TEST(CrcResidue, MatchesLongDivisionOnRandomFrames) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<std::uint8_t> frame(trial % 2 ? 14 : 7);
        for (auto& b : frame) b = static_cast<std::uint8_t>(rng());
        EXPECT_EQ(Residue(frame), gen::ModeSResidue(frame)) << "trial " << trial;
    }
}

// The sender XORs the address into the parity field, so the checksum cancels and the address
// remains: (crc ^ 0x4840D6) ^ crc = 0x4840D6. Four data bytes plus parity make 7 bytes, eleven
// make 14.
TEST(CrcResidue, AddressParityFieldGivesTheAddressBack) {
    struct Case {
        std::vector<std::uint8_t> data;
        std::uint32_t address;
    };
    const Case cases[] = {
        {{0x20, 0x00, 0x17, 0x90}, 0x4840D6},                                  // DF 4
        {{0x28, 0x00, 0x1E, 0x21}, 0xA05F21},                                  // DF 5
        {{0xA0, 0x00, 0x17, 0x90, 0x20, 0x2C, 0xC3, 0x71, 0xC3, 0x2C, 0xE0}, 0x406B90},  // DF 20
        {{0xA8, 0x00, 0x1E, 0x21, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0xFFFFFF},  // DF 21
    };
    for (const Case& c : cases) {
        const auto frame = gen::ModeSWithParity(c.data, c.address);
        EXPECT_EQ(Residue(frame), c.address);
        EXPECT_EQ(gen::ModeSResidue(frame), c.address);
    }
}

// By linearity, the residue of a damaged frame is that of the error pattern alone, since the good
// frame contributes 0. This holds only while the frame starts with residue 0, hence the ASSERT.
TEST(CrcResidue, EverySingleBitErrorGivesADistinctNonZeroResidue) {
    const std::vector<std::vector<std::uint8_t>> frames = {
        gen::HexBytes(gen::kModeSPublishedSquitters[0].hex),
        gen::ModeSWithParity({0x5D, 0x48, 0x40, 0xD6}),  // DF 11, 56 bits
    };
    for (const auto& frame : frames) {
        ASSERT_EQ(Residue(frame), 0u);
        std::set<std::uint32_t> seen;
        for (std::size_t bit = 0; bit < frame.size() * 8; ++bit) {
            auto bad = frame;
            // Bits count from the most significant end of the first byte: bit 10 is mask 0x20 in
            // byte 1.
            bad[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
            const std::uint32_t r = Residue(bad);
            EXPECT_NE(r, 0u) << "bit " << bit;
            EXPECT_TRUE(seen.insert(r).second) << "bit " << bit;
        }
    }
}

}  // namespace
