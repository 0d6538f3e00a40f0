#pragma once
// Checks written from the codes' definitions for the generator's tests: parity-check matrices of
// cyclic codes (column i is x^i mod g(x)), polynomial remainders over GF(2) and GF(256) arithmetic
// with x^8 + x^4 + x^3 + x^2 + 1.

#include <array>
#include <bit>
#include <cstdint>

namespace fsk_test {

// x^i mod g(x) over GF(2): the column of a cyclic code's parity-check matrix for position i.
inline std::uint32_t PowerMod(int i, std::uint32_t g, int degree) {
    std::uint32_t r = 1;
    for (int k = 0; k < i; ++k) {
        r <<= 1;
        if ((r >> degree) & 1u) r ^= g;
    }
    return r;
}

// Syndrome of a word of `length` bits (bit i = coefficient of x^i) under that matrix.
inline std::uint32_t Syndrome(std::uint32_t word, int length, std::uint32_t g, int degree) {
    std::uint32_t s = 0;
    for (int i = 0; i < length; ++i)
        if ((word >> i) & 1u) s ^= PowerMod(i, g, degree);
    return s;
}

// Remainder of a(x) modulo g(x), both as bit masks.
inline std::uint64_t PolyMod(std::uint64_t a, std::uint64_t g) {
    const int dg = 63 - std::countl_zero(g);
    for (int i = 63; i >= dg; --i)
        if ((a >> i) & 1u) a ^= g << (i - dg);
    return a;
}

// The cyclic codes of the DMR and dPMR generators, as the tests check them.
// Golay(20,8): extended shortened Golay(23,12); QR(16,7,6): extended shortened QR(17,9);
// Hamming(16,11,4), (15,11,3), (13,9,3), dPMR (12,8): x^4 + x + 1; Hamming(7,4,3): x^3 + x + 1.
inline bool GolayWordValid(std::uint32_t cw20) {
    return Syndrome(cw20 >> 1, 19, 0xC75, 11) == 0 && std::popcount(cw20) % 2 == 0;
}
inline bool QrWordValid(std::uint32_t cw16) {
    return Syndrome(cw16 >> 1, 15, 0x139, 8) == 0 && std::popcount(cw16) % 2 == 0;
}
inline bool Hamming16WordValid(std::uint32_t cw16) {
    return Syndrome(cw16 >> 1, 15, 0x13, 4) == 0 && std::popcount(cw16) % 2 == 0;
}
inline bool Hamming15WordValid(std::uint32_t cw15) { return Syndrome(cw15, 15, 0x13, 4) == 0; }
inline bool Hamming13WordValid(std::uint32_t cw13) { return Syndrome(cw13, 13, 0x13, 4) == 0; }
inline bool Hamming7WordValid(std::uint32_t cw7) { return Syndrome(cw7, 7, 0xB, 3) == 0; }

inline std::uint8_t GfMul(std::uint8_t a, std::uint8_t b) {
    std::uint16_t r = 0, x = a;
    for (int i = 0; i < 8; ++i) {
        if ((b >> i) & 1u) r ^= x;
        x <<= 1;
        if (x & 0x100) x ^= 0x11D;
    }
    return static_cast<std::uint8_t>(r);
}

// c(x) = c[0] x^11 + ... + c[11] evaluated at a^k (a = 2).
inline std::uint8_t EvaluateAtPower(const std::array<std::uint8_t, 12>& c, int k) {
    std::uint8_t root = 1;
    for (int i = 0; i < k; ++i) root = GfMul(root, 2);
    std::uint8_t acc = 0;
    for (std::uint8_t coefficient : c) acc = static_cast<std::uint8_t>(GfMul(acc, root) ^ coefficient);
    return acc;
}

inline bool RsCodewordValid(const std::array<std::uint8_t, 12>& c) {
    return EvaluateAtPower(c, 1) == 0 && EvaluateAtPower(c, 2) == 0 && EvaluateAtPower(c, 3) == 0;
}

}  // namespace fsk_test
