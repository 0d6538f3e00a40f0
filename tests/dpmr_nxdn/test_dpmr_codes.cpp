// The dPMR control-channel codes and the NXDN voice mask, each checked against its definition: the
// CRC-7 catalogue check, a Hamming (12,8) encoder built from the parity-check rows, the PN9
// recurrence, the interleave's row and column rule, the colour-code table's structure and the
// digit form of identifiers.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "decoders/digivoice/dpmr_codes.h"
#include "decoders/digivoice/nxdn_scrambler.h"

namespace {

std::vector<std::uint8_t> BytesToBits(const std::string& text) {
    std::vector<std::uint8_t> bits;
    for (unsigned char c : text)
        for (int b = 7; b >= 0; --b) bits.push_back(static_cast<std::uint8_t>((c >> b) & 1));
    return bits;
}

TEST(DpmrCrc7, GivesTheCatalogueCheckValueOfCrc7Mmc) {
    const std::vector<std::uint8_t> bits = BytesToBits("123456789");
    EXPECT_EQ(dpmr_crc7(bits.data(), static_cast<int>(bits.size())), 0x75);
}

TEST(DpmrCrc7, AppendingTheRegisterLeavesZero) {
    // A CRC register followed by its own value in 7 bits divides out: the property the receiver's
    // comparison of bits 41-47 rests on.
    std::vector<std::uint8_t> bits = BytesToBits("dPMR");
    bits.resize(41);
    const int crc = dpmr_crc7(bits.data(), 41);
    for (int b = 6; b >= 0; --b) bits.push_back(static_cast<std::uint8_t>((crc >> b) & 1));
    EXPECT_EQ(dpmr_crc7(bits.data(), 48), 0);
}

// The encoder of the code from its parity-check rows: parity bit j makes check row j even.
constexpr std::array<const char*, 4> kCheckRows = {"101011001000", "110101100100", "111010110010", "010110010001"};

std::array<std::uint8_t, 12> HammingEncode(int data) {
    std::array<std::uint8_t, 12> w{};
    for (int i = 0; i < 8; ++i) w[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((data >> (7 - i)) & 1);
    for (int j = 0; j < 4; ++j) {
        int parity = 0;
        for (int i = 0; i < 8; ++i) parity ^= (kCheckRows[static_cast<std::size_t>(j)][i] - '0') & w[static_cast<std::size_t>(i)];
        w[static_cast<std::size_t>(8 + j)] = static_cast<std::uint8_t>(parity);
    }
    return w;
}

int DataOf(const std::uint8_t out[8]) {
    int v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 1) | out[i];
    return v;
}

TEST(DpmrHamming128, SingleErrorSyndromesAreTheCheckColumns) {
    const std::array<int, 12> columns = {14, 7, 10, 5, 11, 12, 6, 3, 8, 4, 2, 1};
    for (int bit = 0; bit < 12; ++bit) {
        std::array<std::uint8_t, 12> w = HammingEncode(0xA5);
        ASSERT_EQ(dpmr_hamming_12_8_syndrome(w.data()), 0);
        w[static_cast<std::size_t>(bit)] ^= 1;
        EXPECT_EQ(dpmr_hamming_12_8_syndrome(w.data()), columns[static_cast<std::size_t>(bit)]) << "bit " << bit;
    }
}

TEST(DpmrHamming128, EveryCleanWordDecodes) {
    for (int data = 0; data < 256; ++data) {
        std::array<std::uint8_t, 12> w = HammingEncode(data);
        std::uint8_t out[8];
        ASSERT_TRUE(dpmr_hamming_12_8(w.data(), out)) << data;
        EXPECT_EQ(DataOf(out), data);
    }
}

TEST(DpmrHamming128, CorrectsAnInformationBitAndRefusesAParityBitOrTwoErrors) {
    struct Case {
        std::vector<int> flipped;
        bool ok;
        bool dataRestored;  // the 8 bits out are the data sent
    };
    const std::vector<Case> cases = {
        {{0}, true, true}, {{3}, true, true}, {{7}, true, true},
        // A parity bit's syndrome (8, 4, 2, 1) names no information bit: refused, the data bits
        // (which are intact) still come out.
        {{8}, false, true}, {{11}, false, true},
        // Bits 0 and 1: 14 ^ 7 = 9 names nothing; bits 0 and 8: 14 ^ 8 = 6 names bit 6 (miscorrection).
        {{0, 1}, false, false}, {{0, 8}, true, false},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 12> w = HammingEncode(0x3C);
        for (int f : c.flipped) w[static_cast<std::size_t>(f)] ^= 1;
        const std::array<std::uint8_t, 12> received = w;
        std::uint8_t out[8];
        EXPECT_EQ(dpmr_hamming_12_8(w.data(), out), c.ok) << c.flipped.size() << " " << c.flipped[0];
        EXPECT_EQ(DataOf(out) == 0x3C, c.dataRestored) << c.flipped[0];
        if (!c.ok) {
            EXPECT_EQ(w, received) << "a refused word is left as received";
        }
    }
}

TEST(DpmrScrambler, StartsWithNineOnesAndFollowsThePn9Recurrence) {
    std::uint8_t zeros[kDpmrCchBits] = {};
    std::uint8_t seq[kDpmrCchBits];
    dpmr_descramble(kDpmrScramblerSeed, zeros, seq);
    // The PN9 recurrence a[n + 9] = a[n] XOR a[n + 4], its first nine bits all 1.
    std::array<int, kDpmrCchBits> a{};
    for (int n = 0; n < 9; ++n) a[static_cast<std::size_t>(n)] = 1;
    for (int n = 0; n + 9 < kDpmrCchBits; ++n)
        a[static_cast<std::size_t>(n + 9)] = a[static_cast<std::size_t>(n)] ^ a[static_cast<std::size_t>(n + 4)];
    for (int n = 0; n < kDpmrCchBits; ++n) EXPECT_EQ(seq[n], a[static_cast<std::size_t>(n)]) << n;
}

TEST(DpmrScrambler, IsItsOwnInverse) {
    std::uint8_t in[kDpmrCchBits], once[kDpmrCchBits], twice[kDpmrCchBits];
    for (int i = 0; i < kDpmrCchBits; ++i) in[i] = static_cast<std::uint8_t>((i * 7 + i / 5) & 1);
    dpmr_descramble(kDpmrScramblerSeed, in, once);
    dpmr_descramble(kDpmrScramblerSeed, once, twice);
    EXPECT_EQ(std::vector<std::uint8_t>(twice, twice + kDpmrCchBits), std::vector<std::uint8_t>(in, in + kDpmrCchBits));
    EXPECT_NE(std::vector<std::uint8_t>(once, once + kDpmrCchBits), std::vector<std::uint8_t>(in, in + kDpmrCchBits));
}

TEST(DpmrInterleave, ReadsTwelveRowsOfSixColumnByColumnAndRoundTrips) {
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 6; ++c) {
            std::uint8_t in[kDpmrCchBits] = {};
            std::uint8_t out[kDpmrCchBits];
            in[6 * r + c] = 1;
            dpmr_deinterleave(in, out);
            for (int i = 0; i < kDpmrCchBits; ++i) ASSERT_EQ(out[i], i == 12 * c + r ? 1 : 0) << r << "," << c;
            std::uint8_t back[kDpmrCchBits];
            dpmr_interleave(out, back);
            ASSERT_EQ(std::vector<std::uint8_t>(back, back + kDpmrCchBits), std::vector<std::uint8_t>(in, in + kDpmrCchBits));
        }
    }
}

// A colour-code field: 12 symbols, a negative symbol where the pattern has a 1 (first symbol most
// significant). The low bits are those of the outer symbols (+3 is 01, -3 is 11).
std::array<std::uint8_t, kDpmrColourBits> ColourField(int pattern) {
    std::array<std::uint8_t, kDpmrColourBits> bits{};
    for (int s = 0; s < 12; ++s) {
        bits[static_cast<std::size_t>(2 * s)] = static_cast<std::uint8_t>((pattern >> (11 - s)) & 1);
        bits[static_cast<std::size_t>(2 * s + 1)] = 1;
    }
    return bits;
}

TEST(DpmrColourCode, EachPatternGivesItsCodeWithEitherLevel) {
    for (int code = 0; code < kDpmrColourCodes; ++code) {
        std::array<std::uint8_t, kDpmrColourBits> field = ColourField(dpmr_colour_pattern(code));
        EXPECT_EQ(dpmr_colour_code(field.data()), code);
        // Inner symbols (+1 is 00, -1 is 10) have the same signs.
        for (int s = 0; s < 12; ++s) field[static_cast<std::size_t>(2 * s + 1)] = 0;
        EXPECT_EQ(dpmr_colour_code(field.data()), code);
    }
}

TEST(DpmrColourCode, TheTableIsACodeOfDistanceThreeWithItsPrefixRule) {
    std::set<int> seen;
    for (int k = 0; k < kDpmrColourCodes; ++k) {
        const int p = dpmr_colour_pattern(k);
        seen.insert(p);
        EXPECT_EQ(p >> 6, (((k >> 2) ^ 1) << 2) | (k & 3)) << k;
        for (int j = 0; j < k; ++j)
            EXPECT_GE(std::bitset<12>(static_cast<unsigned>(p ^ dpmr_colour_pattern(j))).count(), 3u) << k << " " << j;
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(DpmrColourCode, AFieldOfNoPatternIsUnknown) {
    // One sign changed in pattern 0 is at distance 1 from it and matches no pattern.
    for (int pattern : {dpmr_colour_pattern(0) ^ 1, 0x000, 0xFFF}) {
        const std::array<std::uint8_t, kDpmrColourBits> field = ColourField(pattern);
        EXPECT_EQ(dpmr_colour_code(field.data()), -1) << std::hex << pattern;
    }
}

TEST(DpmrIdDigits, TableOfValues) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {0, "0000000"},
        {10, "000000*"},
        {1464100, "1000000"},
        {121 * 3 + 11 * 10 + 9, "00003*9"},
        {16105099, "*99****"},  // the largest identifier
        {16105100, "?000000"},  // above it: no first digit
        {16777215, "?459*74"},
    };
    for (const auto& [value, text] : cases) {
        char out[kDpmrIdTextBytes];
        std::fill(out, out + kDpmrIdTextBytes, 'x');
        dpmr_id_to_digits(value, out);
        EXPECT_EQ(std::string(out), text) << value;
        EXPECT_EQ(out[7], '\0');
    }
}

TEST(NxdnVoiceMask, FollowsThePn9RecurrenceFromItsStartValue) {
    const NxdnVoiceMask& mask = nxdn_voice_mask();
    EXPECT_EQ(mask[0], 1);
    EXPECT_EQ(mask[1], 0);
    EXPECT_EQ(mask[2], 0);
    // The register's nine bits at the start are 137 read from bit 0 up; later bits obey
    // a[n + 9] = a[n] XOR a[n + 4].
    for (int n = 0; n < 9; ++n) EXPECT_EQ(mask[static_cast<std::size_t>(n)], (137 >> n) & 1) << n;
    for (int n = 0; n + 9 < kNxdnVoiceMaskBits; ++n)
        EXPECT_EQ(mask[static_cast<std::size_t>(n + 9)], mask[static_cast<std::size_t>(n)] ^ mask[static_cast<std::size_t>(n + 4)]) << n;
}

TEST(NxdnVoiceMask, IsThePn9OfTheAirInterfaceAfterLinkInformationAndSacch) {
    // The air interface's scrambler starts at 0xE4 on the first symbol after the 10-symbol frame
    // sync word; 8 link-information and 30 SACCH symbols later the voice frames begin.
    unsigned s = 0xE4;
    for (int i = 0; i < 8 + 30; ++i) {
        const unsigned bit0 = s & 1u;
        s = (s >> 1) | ((bit0 ^ ((s >> 4) & 1u)) << 8);
    }
    EXPECT_EQ(s, kNxdnVoiceMaskStart);
}

}  // namespace
