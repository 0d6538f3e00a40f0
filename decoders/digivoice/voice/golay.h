#pragma once
// The binary Golay(23,12) code and its extension Golay(24,12), as the AMBE 3600x2450 frame uses
// them for its two protected code words.
//
// A 23-bit word holds x^22 in bit 22 down to x^0 in bit 0. Code words are systematic: the 12 data
// bits sit in bits 22..11 (data MSB in bit 22) and the 11 check bits in bits 10..0, the remainder
// of data(x) * x^11 modulo the generator g(x) = x^11 + x^10 + x^6 + x^5 + x^4 + x^2 + 1. The
// extended word is (c23 << 1) | p, p making the weight of all 24 bits even.
//
// Golay(23,12) is perfect: every 23-bit word lies within distance 3 of exactly one code word, so
// every word decodes and every pattern of up to three errors is corrected. The extended code has
// distance 8: up to three errors are corrected and four are always detected.

#include <array>
#include <cstdint>

inline constexpr std::uint32_t kGolayGenerator = 0xC75;  // g(x), bit i = coefficient of x^i
inline constexpr int kGolayDataBits = 12;
inline constexpr int kGolayCheckBits = 11;
inline constexpr int kGolay23Bits = 23;
inline constexpr std::uint32_t kGolay23Mask = (1u << kGolay23Bits) - 1;

// word23(x) modulo g(x): the 11-bit syndrome of a received word, 0 for a code word.
constexpr std::uint32_t Golay23Remainder(std::uint32_t word23) {
    word23 &= kGolay23Mask;
    for (int bit = kGolay23Bits - 1; bit >= kGolayCheckBits; --bit) {
        if (word23 & (1u << bit)) word23 ^= kGolayGenerator << (bit - kGolayCheckBits);
    }
    return word23;
}

// The code word of 12 data bits.
constexpr std::uint32_t Golay23Encode(std::uint32_t data12) {
    const std::uint32_t shifted = (data12 & 0xFFF) << kGolayCheckBits;
    return shifted | Golay23Remainder(shifted);
}

struct Golay23Decoded {
    std::uint32_t codeword = 0;  // the nearest code word
    std::uint32_t data = 0;      // its 12 data bits
    int errors = 0;              // bits changed, 0 to 3
};
Golay23Decoded Golay23Decode(std::uint32_t received23);

struct Golay24Decoded {
    std::uint32_t codeword = 0;  // the corrected 24-bit word; the received one when uncorrectable
    std::uint32_t data = 0;      // its 12 data bits (bits 23..12)
    int errors = 0;              // bits corrected, 0 to 3; 4 when uncorrectable
    bool corrected = true;       // false when more than three errors were detected
};
Golay24Decoded Golay24Decode(std::uint32_t received24);

// For each 11-bit syndrome, the unique error pattern of weight 0 to 3 that produces it.
const std::array<std::uint32_t, 1u << kGolayCheckBits>& Golay23SyndromeTable();
