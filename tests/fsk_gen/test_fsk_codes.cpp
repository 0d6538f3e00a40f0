// The block codes, checksums and sequences of the DMR, dPMR and NXDN generators, checked by
// properties taken from the codes' definitions (parity-check matrices written out here, divisibility,
// minimum distance, published check values) rather than by re-running the generators' own arithmetic.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fsk_gen/code_checks.h"
#include "tests/gen/dmr_signal.h"
#include "tests/gen/dpmr_signal.h"
#include "tests/gen/fsk4_modulator.h"
#include "tests/gen/nxdn_signal.h"

namespace {

using fsk_test::PolyMod;
using fsk_test::Syndrome;
using fsk_test::EvaluateAtPower;

// Checks the generators' block codes, checksums, scrambler sequence and sync words against
// properties computed separately here. The cyclic codes share one table: the first test divides
// x^n + 1 by each generator polynomial, and the second encodes all data values, takes syndromes
// and passes the codewords to a pairwise distance search. That search starts from 64, which is
// also its answer for fewer than two words. The Reed-Solomon tests evaluate whole codewords at the
// roots, and the scrambler is compared with its recurrence. Sync words are turned into sign images
// by two routes that must agree.
int MinimumDistance(const std::vector<std::uint32_t>& codewords) {
    int best = 64;
    for (std::size_t a = 0; a < codewords.size(); ++a)
        for (std::size_t b = a + 1; b < codewords.size(); ++b)
            best = std::min(best, std::popcount(codewords[a] ^ codewords[b]));
    return best;
}

// One code built on a cyclic code, possibly shortened. Codewords are right-aligned integers, and
// their length is dataBits + degree, plus 1 if extended: 8 + 11 + 1 = 20 for the first table row.
struct CyclicCase {
    const char* name;
    std::uint32_t (*encode)(std::uint32_t);
    int dataBits;
    std::uint32_t g;         // generator, highest power included
    int degree;
    int cyclicLength;        // n of the unshortened cyclic code: g(x) divides x^n + 1
    bool extended;           // an even-parity bit follows the remainder
    int minimumDistance;
};

const CyclicCase kCyclicCases[] = {
    {"Golay(20,8)", gen::DmrGolay2087, 8, 0xC75, 11, 23, true, 8},
    {"QR(16,7,6)", gen::DmrQr1676, 7, 0x139, 8, 17, true, 6},
    {"Hamming(16,11,4)", gen::DmrHamming16114, 11, 0x13, 4, 15, true, 4},
    {"Hamming(15,11,3)", gen::DmrHamming15113, 11, 0x13, 4, 15, false, 3},
    {"Hamming(13,9,3)", gen::DmrHamming1393, 9, 0x13, 4, 15, false, 3},
    {"Hamming(7,4,3)", gen::DmrHamming743, 4, 0xB, 3, 7, false, 3},
    {"Hamming(12,8) dPMR", gen::DpmrHamming128, 8, 0x13, 4, 15, false, 3},
};

TEST(FskGenCodes, GeneratorPolynomialsDivideTheirCyclicLength) {
    for (const CyclicCase& c : kCyclicCases) {
        // Bits n and 0 stand for x^n + 1, since adding and subtracting are the same over GF(2).
        const std::uint64_t xn1 = (1ULL << c.cyclicLength) | 1ULL;
        EXPECT_EQ(PolyMod(xn1, c.g), 0u) << c.name;
    }
}

TEST(FskGenCodes, EveryCodewordHasZeroSyndromeAndTheCodesDistance) {
    for (const CyclicCase& c : kCyclicCases) {
        SCOPED_TRACE(c.name);
        const int cyclicBits = c.dataBits + c.degree;
        std::vector<std::uint32_t> words;
        // The data space is small enough to try completely: at most 11 data bits, so 2048 words
        // and about 2.1 million pairs in the distance search.
        for (std::uint32_t d = 0; d < (1u << c.dataBits); ++d) {
            const std::uint32_t cw = c.encode(d);
            words.push_back(cw);
            // The parity bit is not part of the cyclic word, so it is shifted out before the
            // syndrome is taken. Leaving it in would move the remaining bits by one power of x.
            const std::uint32_t body = c.extended ? cw >> 1 : cw;
            // Systematic: the data bits lead.
            ASSERT_EQ(body >> c.degree, d);
            ASSERT_EQ(Syndrome(body, cyclicBits, c.g, c.degree), 0u) << "data " << d;
            if (c.extended) { ASSERT_EQ(std::popcount(cw) % 2, 0) << "data " << d; }
        }
        // Equality is required, so a code that is stronger than stated fails as well. The added
        // parity bit lifts an odd distance by one, as from 7 to 8 for the Golay code.
        EXPECT_EQ(MinimumDistance(words), c.minimumDistance);
    }
}

TEST(FskGenCodes, HammingColumnsOfTheDpmrCodeAreTheStandardMatrix) {
    // Syndrome columns of bits 0..11 (data first): 14 7 10 5 11 12 6 3, then 8 4 2 1.
    const std::uint32_t columns[12] = {14, 7, 10, 5, 11, 12, 6, 3, 8, 4, 2, 1};
    for (std::uint32_t d = 0; d < 256; ++d) {
        const std::uint32_t cw = gen::DpmrHamming128(d);
        std::uint32_t s = 0;
        // Bit 0 is the first bit sent, the top one of the 12. For d = 1 the codeword is 0x013:
        // data bit 7 contributes column 3, and the two parity bits contribute 2 and 1, so the XOR
        // is 0.
        for (int bit = 0; bit < 12; ++bit)
            if ((cw >> (11 - bit)) & 1u) s ^= columns[bit];
        ASSERT_EQ(s, 0u) << d;
    }
}

// ---- RS(12,9) over GF(256), x^8 + x^4 + x^3 + x^2 + 1 ----

std::array<std::uint8_t, 12> RsCodeword(const std::array<std::uint8_t, 9>& data) {
    const std::array<std::uint8_t, 3> p = gen::DmrRs129Parity(data);
    std::array<std::uint8_t, 12> c{};
    std::copy(data.begin(), data.end(), c.begin());
    // Parity follows the nine data octets in the order the encoder returns it. The order matters,
    // as exchanged parity octets would no longer give zero at the roots.
    c[9] = p[0];
    c[10] = p[1];
    c[11] = p[2];
    return c;
}

TEST(FskGenCodes, ReedSolomonCodewordsVanishAtTheThreeRoots) {
    // The first message has a single 1 in its last octet, so its codeword is the generator
    // polynomial itself. The all-0xFF message exercises nonzero values in each data octet.
    const std::array<std::uint8_t, 9> messages[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 1},
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x30, 0x39},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x03, 0x10, 0x20, 0x12, 0x34, 0x56, 0xAB, 0xCD, 0xEF},
    };
    for (const auto& m : messages) {
        const auto c = RsCodeword(m);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(EvaluateAtPower(c, k), 0) << "root a^" << k;
    }
}

TEST(FskGenCodes, ReedSolomonChangesEveryParityOctetForOneChangedDataOctet) {
    // Minimum distance 4 (maximum-distance separable): one changed data octet changes all three
    // parity octets.
    const std::array<std::uint8_t, 9> base{0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x30, 0x39};
    const auto p0 = gen::DmrRs129Parity(base);
    for (int pos = 0; pos < 9; ++pos) {
        // Delta starts at 1 because 0 would leave the message unchanged. With 9 positions this
        // tries 9 x 255 = 2295 single-octet changes, each made on a fresh copy of the base.
        for (int delta = 1; delta < 256; ++delta) {
            auto m = base;
            m[static_cast<std::size_t>(pos)] ^= static_cast<std::uint8_t>(delta);
            const auto p = gen::DmrRs129Parity(m);
            ASSERT_TRUE(p[0] != p0[0] && p[1] != p0[1] && p[2] != p0[2]) << pos << " " << delta;
        }
    }
}

// ---- Checksums ----

TEST(FskGenCodes, LcChecksumIsTheOctetSumModulo31) {
    struct Row {
        std::array<std::uint8_t, 9> octets;
        int checksum;
    };
    // The rows sit on both sides of the modulus: a sum of 31 wraps to 0 and a sum of 33 gives 2,
    // so a checksum that only masks the low five bits would fail.
    const Row rows[] = {
        {{0, 0, 0, 0, 0, 1, 0, 0, 1}, 2},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1},  // 2295 = 74 x 31 + 1
        {{0x03, 0x00, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00}, 2},  // 33
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}, 0},  // 31
    };
    for (const Row& r : rows) EXPECT_EQ(gen::DmrLcChecksum(r.octets), r.checksum);
}

TEST(FskGenCodes, Crc7MatchesTheCatalogueCheckValue) {
    const std::string check = "123456789";
    EXPECT_EQ(gen::DpmrCrc7Bytes(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x75u);
    // The bit-wise form over the same bits, most significant first, agrees.
    std::vector<std::uint8_t> bits;
    for (char ch : check)
        for (int i = 7; i >= 0; --i) bits.push_back(static_cast<std::uint8_t>((ch >> i) & 1));
    EXPECT_EQ(gen::DpmrCrc7(bits), 0x75u);
}

TEST(FskGenCodes, Crc7DetectsEverySingleBitErrorOf41Bits) {
    std::vector<std::uint8_t> bits(41);
    // This sets bits 1, 6, 11 and so on up to 36, a fixed pattern with eight ones.
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>((i * 7 + 3) % 5 == 0);
    const std::uint32_t clean = gen::DpmrCrc7(bits);
    EXPECT_LT(clean, 128u);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        auto b = bits;
        // The flip is made on a copy, so each pass differs from the clean word in exactly one bit.
        b[i] ^= 1u;
        EXPECT_NE(gen::DpmrCrc7(b), clean) << i;
    }
}

// ---- PN9 ----

// The sequence b(n) = b(n-9) XOR b(n-5), b(0..8) = bits 0..8 of the seed.
std::vector<std::uint8_t> Recurrence(std::uint32_t seed, std::size_t count) {
    std::vector<std::uint8_t> b;
    // The seed's lowest bit comes out first. Nine bits are the whole state, and each later bit
    // follows from them.
    for (int i = 0; i < 9; ++i) b.push_back(static_cast<std::uint8_t>((seed >> i) & 1u));
    while (b.size() < count) b.push_back(static_cast<std::uint8_t>(b[b.size() - 9] ^ b[b.size() - 5]));
    b.resize(count);
    return b;
}

TEST(FskGenCodes, Pn9IsMaximalLengthWith256OnesPerPeriod) {
    for (std::uint32_t seed : {gen::kDpmrScramblerSeed, gen::kNxdnScramblerSeed, 0x001u}) {
        SCOPED_TRACE(seed);
        // Two full periods of 511 bits, so that the second can be compared with the first.
        const std::vector<std::uint8_t> bits = gen::Pn9Bits(seed, 1022);
        int ones = 0;
        for (int i = 0; i < 511; ++i) ones += bits[static_cast<std::size_t>(i)];
        // A maximal-length register visits all 511 nonzero states once. A given stage is 1 in 256
        // of them and 0 in the other 255.
        EXPECT_EQ(ones, 256);
        for (int i = 0; i < 511; ++i) ASSERT_EQ(bits[static_cast<std::size_t>(i)], bits[static_cast<std::size_t>(i + 511)]);
        // No shorter period: the register state returns to the seed only after 511 steps.
        gen::Pn9 pn(seed);
        for (int step = 1; step <= 511; ++step) {
            pn.Next();
            // Returning to the seed early would mean a shorter period, which the bit comparison
            // above would miss if that period divided 511, such as 73.
            if (step < 511) { ASSERT_NE(pn.State(), seed) << step; }
        }
        EXPECT_EQ(pn.State(), seed);
        EXPECT_EQ(bits, Recurrence(seed, 1022));
    }
}

TEST(FskGenCodes, Pn9FromAllOnesStartsWithNineOnesAndNxdnWithItsSeedBits) {
    // The tenth bit is the first computed one: b(0) XOR b(4) = 1 XOR 1 = 0.
    const std::vector<std::uint8_t> dpmr = gen::Pn9Bits(0x1FF, 10);
    EXPECT_EQ(dpmr, (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    // 0x0E4 = 0 1110 0100: stages 0..8 are 0 0 1 0 0 1 1 1 0.
    const std::vector<std::uint8_t> nxdn = gen::Pn9Bits(0x0E4, 9);
    EXPECT_EQ(nxdn, (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 1, 1, 1, 0}));
}

// ---- Sync words ----

// The four-level mapping written out: a hex digit is two dibits, 01 -> +3, 00 -> +1, 10 -> -1,
// 11 -> -3; the sign image writes '1' for + and '3' for -.
std::string SignImageOfHex(const std::string& hex) {
    std::string s;
    for (char h : hex) {
        const int v = std::stoi(std::string(1, h), nullptr, 16);
        // The high half of the digit is sent first. D is 1101, so its dibits are 3 and 1 and its
        // image is "31".
        for (int dibit : {v >> 2, v & 3}) s += (dibit == 0 || dibit == 1) ? '1' : '3';
    }
    return s;
}

// A sync word in three notations. Each hex digit carries two symbols, so 24 symbols take 12 digits
// and the NXDN word of 10 symbols takes 5.
struct SyncCase {
    const char* name;
    std::uint64_t word;
    int symbols;
    const char* hex;
    const char* image;
};

const SyncCase kSyncs[] = {
    {"DMR BS data", gen::kDmrBsDataSync, 24, "DFF57D75DF5D", "313333111331131131331131"},
    {"DMR MS data", gen::kDmrMsDataSync, 24, "D5D7F77FD757", "311131133313133331131113"},
    {"DMR BS voice", gen::kDmrBsVoiceSync, 24, "755FD7DF75F7", "131111333113313313113313"},
    {"DMR MS voice", gen::kDmrMsVoiceSync, 24, "7F7D5DD57DFD", "133313311131311113313331"},
    {"dPMR FS1", gen::kDpmrFs1, 24, "57FF5F75D577", "111333331133131131111313"},
    {"dPMR FS2", gen::kDpmrFs2, 12, "5FF77D", "113333131331"},
    {"dPMR FS3", gen::kDpmrFs3, 12, "7DDFF5", "133131333311"},
    {"dPMR FS4", gen::kDpmrFs4, 24, "FD55F5DF7FDD", "333111113311313313333131"},
    {"NXDN FSW", gen::kNxdnFsw, 10, "CDF59", "3131331131"},
};

TEST(FskGenCodes, SyncWordsHaveTheirSignImages) {
    for (const SyncCase& c : kSyncs) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> d = gen::WordDibits(c.word, c.symbols);
        ASSERT_EQ(d.size(), static_cast<std::size_t>(c.symbols));
        // A sign image cannot tell +1 from +3, so it does not prove the amplitudes. The next test
        // does that for the DMR and dPMR words.
        EXPECT_EQ(gen::SignImage(d), c.image);
        EXPECT_EQ(SignImageOfHex(c.hex), c.image);
    }
}

TEST(FskGenCodes, DmrAndDpmrSyncWordsUseOnlyOuterSymbols) {
    for (const SyncCase& c : kSyncs) {
        // This is a prefix test. The NXDN word is skipped because it contains inner symbols: its
        // first digit C is 1100, which is -3 and then +1.
        if (std::string(c.name).rfind("NXDN", 0) == 0) continue;
        for (std::uint8_t d : gen::WordDibits(c.word, c.symbols)) EXPECT_EQ(std::abs(gen::Fsk4Level(d)), 3) << c.name;
    }
}

TEST(FskGenCodes, DmrVoiceSyncsAreTheNegatedDataSyncs) {
    // Negation turns D (1101) into 7 (0111) and F (1111) into 5 (0101), so DFF5 becomes 755F. A
    // receiver with reversed polarity would therefore see one sync type as the other.
    EXPECT_EQ(gen::InvertDibits(gen::WordDibits(gen::kDmrBsDataSync, 24)), gen::WordDibits(gen::kDmrBsVoiceSync, 24));
    EXPECT_EQ(gen::InvertDibits(gen::WordDibits(gen::kDmrMsDataSync, 24)), gen::WordDibits(gen::kDmrMsVoiceSync, 24));
}

}  // namespace
