// The two codes of DMR embedded signalling, exhaustively: every EMB word (QR(16,7,6)) and every
// link-control row (Hamming(16,11,4)) with each error pattern the decoder corrects and each one it
// must refuse. The expected code words come from the generator polynomials by long division in the
// test, not from the decoder's tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "decoders/digivoice/dmr_codes.h"
#include "decoders/digivoice/dmr_link_control.h"

namespace {

// Polynomial remainder over GF(2): value (a polynomial of the given degree bound) modulo the
// generator with all its terms.
unsigned PolyMod(unsigned value, unsigned generator, int generatorDegree) {
    for (int bit = 31; bit >= generatorDegree; --bit)
        if (value & (1u << bit)) value ^= generator << (bit - generatorDegree);
    return value;
}

int Weight(unsigned v) {
    int n = 0;
    for (; v != 0; v &= v - 1) ++n;
    return n;
}

template <int N>
std::array<std::uint8_t, N> BitsOf(unsigned word) {
    std::array<std::uint8_t, N> bits{};
    for (int i = 0; i < N; ++i) bits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((word >> (N - 1 - i)) & 1u);
    return bits;
}

constexpr unsigned kQrFull = 0x139;     // x^8 + x^5 + x^4 + x^3 + 1
constexpr unsigned kHammingFull = 0x13;  // x^4 + x + 1

TEST(DmrQrCode, EveryWordIsTheShortenedQuadraticResidueWordWithEvenWeight) {
    for (unsigned info = 0; info < 128; ++info) {
        SCOPED_TRACE(info);
        const unsigned word = dmr_qr_encode(info);
        EXPECT_EQ(word >> 9, info);
        // Without its last bit the word is a multiple of g(x); with it its weight is even.
        EXPECT_EQ(PolyMod(word >> 1, kQrFull, 8), 0u);
        EXPECT_EQ(Weight(word) % 2, 0);
    }
    // The first generator rows, worked out by hand: x^8 mod g = x^5+x^4+x^3+1, x^9 mod g = x^6+x^5+x^4+x.
    EXPECT_EQ(dmr_qr_encode(1), 0x0273);
    EXPECT_EQ(dmr_qr_encode(2), 0x04E5);
}

TEST(DmrQrCode, MinimumDistanceIsSix) {
    int minimum = 16;
    for (unsigned a = 1; a < 128; ++a) minimum = std::min(minimum, Weight(dmr_qr_encode(a)));
    EXPECT_EQ(minimum, 6);
    DmrQrSyndromeTable table;
    EXPECT_EQ(table.Collisions(), 0);
}

// The EMB as the frame decoder holds it: 8 dibits, the high bit of each first.
DmrVoiceSignalling& WithEmb(DmrVoiceSignalling& s, unsigned word) {
    for (int i = 0; i < kDmrEmbDibits; ++i) s.emb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((word >> (14 - 2 * i)) & 3u);
    return s;
}

TEST(DmrEmb, CorrectsEveryOneOrTwoInformationBitErrorsOfEveryWord) {
    DmrVoiceSignalling s;
    for (unsigned info = 0; info < 128; ++info) {
        SCOPED_TRACE(info);
        const unsigned word = dmr_qr_encode(info);
        const int cc = static_cast<int>(info >> 3);
        const int lcss = static_cast<int>(info & 3u);
        auto expectDecodes = [&](unsigned received) {
            s.colourCode = -1;
            s.lcss = -1;
            ASSERT_TRUE(dmr_emb_decode(WithEmb(s, received))) << std::hex << received;
            EXPECT_EQ(s.colourCode, cc);
            EXPECT_EQ(s.lcss, lcss);
        };
        expectDecodes(word);
        for (int i = 0; i < 7; ++i) {
            expectDecodes(word ^ (0x8000u >> i));
            for (int j = i + 1; j < 7; ++j) expectDecodes(word ^ (0x8000u >> i) ^ (0x8000u >> j));
        }
    }
}

TEST(DmrEmb, RefusesEverySingleParityBitError) {
    DmrVoiceSignalling s;
    for (unsigned info = 0; info < 128; ++info) {
        for (int p = 7; p < 16; ++p) {
            s.colourCode = 99;
            s.lcss = 99;
            EXPECT_FALSE(dmr_emb_decode(WithEmb(s, dmr_qr_encode(info) ^ (0x8000u >> p)))) << info << " bit " << p;
            // A refused EMB stores nothing.
            EXPECT_EQ(s.colourCode, 99);
            EXPECT_EQ(s.lcss, 99);
        }
    }
}

TEST(DmrHammingCode, EveryWordIsTheCyclicHammingWordWithEvenWeight) {
    for (unsigned info = 0; info < 2048; ++info) {
        const unsigned word = (info << 5) | dmr_hamming_parity(info);
        EXPECT_EQ(PolyMod(word >> 1, kHammingFull, 4), 0u) << info;
        EXPECT_EQ(Weight(word) % 2, 0) << info;
    }
    int minimum = 16;
    for (unsigned a = 1; a < 2048; ++a) minimum = std::min(minimum, Weight((a << 5) | dmr_hamming_parity(a)));
    EXPECT_EQ(minimum, 4);
    DmrHammingSyndromeTable table;
    EXPECT_EQ(table.Collisions(), 0);
}

TEST(DmrHammingCode, CorrectsInformationBitErrorsAndRefusesTheRest) {
    DmrHammingSyndromeTable table;
    for (unsigned info = 0; info < 2048; ++info) {
        SCOPED_TRACE(info);
        const unsigned word = (info << 5) | dmr_hamming_parity(info);
        auto bits = BitsOf<16>(word);
        EXPECT_TRUE(dmr_hamming_correct(table, bits.data()));
        EXPECT_EQ(bits, BitsOf<16>(word));
        for (int e = 0; e < 16; ++e) {
            auto one = BitsOf<16>(word ^ (0x8000u >> e));
            // An information bit is put right; a parity-bit error refuses the row.
            const bool corrected = dmr_hamming_correct(table, one.data());
            EXPECT_EQ(corrected, e < 11) << "bit " << e;
            if (corrected) {
                EXPECT_EQ(one, BitsOf<16>(word));
            }
            for (int f = e + 1; f < 16; ++f) {
                auto two = BitsOf<16>(word ^ (0x8000u >> e) ^ (0x8000u >> f));
                EXPECT_FALSE(dmr_hamming_correct(table, two.data())) << "bits " << e << ", " << f;
            }
        }
    }
}

}  // namespace
