// Saturating 16/32-bit fixed-point basic operators with the semantics of the ITU-T fixed-point
// basic-operator library (the operator set that ETSI and ITU-T speech codecs are written in).
// Every operator computes in 64 bits and clamps, so no input can cause a signed overflow.
// Word16 values are Q-format agnostic; the callers state the Q format of what they pass.
#pragma once

#include <cstdint>

namespace vostrel::basop {

using Word16 = std::int16_t;
using Word32 = std::int32_t;

inline constexpr Word16 kMax16 = 32767;
inline constexpr Word16 kMin16 = -32768;
inline constexpr Word32 kMax32 = 0x7fffffff;
inline constexpr Word32 kMin32 = -kMax32 - 1;

// Clamp to the 16-bit or 32-bit range.
constexpr Word16 saturate(std::int64_t x) {
    return x > kMax16 ? kMax16 : (x < kMin16 ? kMin16 : static_cast<Word16>(x));
}
constexpr Word32 saturate32(std::int64_t x) {
    return x > kMax32 ? kMax32 : (x < kMin32 ? kMin32 : static_cast<Word32>(x));
}

constexpr Word16 add(Word16 a, Word16 b) { return saturate(std::int64_t{a} + b); }
constexpr Word16 sub(Word16 a, Word16 b) { return saturate(std::int64_t{a} - b); }
constexpr Word16 abs_s(Word16 a) { return saturate(a < 0 ? -std::int64_t{a} : std::int64_t{a}); }
constexpr Word16 negate(Word16 a) { return saturate(-std::int64_t{a}); }

// Low and high halves of a 32-bit word (the low half wraps, as a 16-bit register would).
constexpr Word16 extract_l(Word32 x) { return static_cast<Word16>(x); }
constexpr Word16 extract_h(Word32 x) { return static_cast<Word16>(x >> 16); }
constexpr Word32 L_deposit_h(Word16 a) { return Word32{a} * 65536; }
constexpr Word32 L_deposit_l(Word16 a) { return Word32{a}; }

constexpr Word32 L_add(Word32 a, Word32 b) { return saturate32(std::int64_t{a} + b); }
constexpr Word32 L_sub(Word32 a, Word32 b) { return saturate32(std::int64_t{a} - b); }
constexpr Word32 L_negate(Word32 a) { return saturate32(-std::int64_t{a}); }

// (a * b) >> 15, truncated towards minus infinity; -1 * -1 in Q15 saturates.
constexpr Word16 mult(Word16 a, Word16 b) { return saturate((std::int64_t{a} * b) >> 15); }
// The same with rounding (0x4000 added before the shift).
constexpr Word16 mult_r(Word16 a, Word16 b) {
    return saturate((std::int64_t{a} * b + 0x4000) >> 15);
}
// 2 * a * b in 32 bits; only -32768 * -32768 saturates.
constexpr Word32 L_mult(Word16 a, Word16 b) { return saturate32(2 * (std::int64_t{a} * b)); }
constexpr Word32 L_mac(Word32 acc, Word16 a, Word16 b) { return L_add(acc, L_mult(a, b)); }
constexpr Word32 L_msu(Word32 acc, Word16 a, Word16 b) { return L_sub(acc, L_mult(a, b)); }

// Rounds the upper half: (x + 0x8000) >> 16 with saturation.
constexpr Word16 round(Word32 x) { return extract_h(L_add(x, 0x8000)); }

constexpr Word16 shl(Word16 v, Word16 n);

// Arithmetic right shift; a negative count shifts left (counts below -16 act as -16); counts of 15
// and more leave the sign (0 or -1).
constexpr Word16 shr(Word16 v, Word16 n) {
    if (n < 0) {
        return shl(v, static_cast<Word16>(n < -16 ? 16 : -n));
    }
    if (n >= 15) {
        return v < 0 ? Word16{-1} : Word16{0};
    }
    return static_cast<Word16>(v >> n);
}

// Left shift with saturation; a negative count shifts right (counts below -16 act as -16).
constexpr Word16 shl(Word16 v, Word16 n) {
    if (n < 0) {
        return shr(v, static_cast<Word16>(n < -16 ? 16 : -n));
    }
    if (v == 0) {
        return 0;
    }
    if (n > 15) {
        return v > 0 ? kMax16 : kMin16;
    }
    return saturate(std::int64_t{v} * (std::int64_t{1} << n));
}

constexpr Word32 L_shl(Word32 x, Word16 n);

// 32-bit arithmetic right shift; a negative count shifts left (counts below -32 act as -32); counts
// of 31 and more leave the sign.
constexpr Word32 L_shr(Word32 x, Word16 n) {
    if (n < 0) {
        return L_shl(x, static_cast<Word16>(n < -32 ? 32 : -n));
    }
    if (n >= 31) {
        return x < 0 ? -1 : 0;
    }
    return x >> n;
}

// 32-bit left shift with saturation; a negative count shifts right (counts below -32 act as -32).
constexpr Word32 L_shl(Word32 x, Word16 n) {
    if (n <= 0) {
        return L_shr(x, static_cast<Word16>(n < -32 ? 32 : -n));
    }
    if (x == 0) {
        return 0;
    }
    if (n >= 31) {
        return x > 0 ? kMax32 : kMin32;
    }
    return saturate32(std::int64_t{x} * (std::int64_t{1} << n));
}

// L_shr with rounding: adds the last bit shifted out; counts above 31 give 0.
constexpr Word32 L_shr_r(Word32 x, Word16 n) {
    if (n > 31) {
        return 0;
    }
    Word32 out = L_shr(x, n);
    if (n > 0 && (x & (Word32{1} << (n - 1))) != 0) {
        ++out;
    }
    return out;
}

// Number of left shifts that normalise v (0 for 0, 15 for -1).
constexpr Word16 norm_s(Word16 v) {
    if (v == 0) {
        return 0;
    }
    if (v == -1) {
        return 15;
    }
    std::int32_t x = v < 0 ? ~std::int32_t{v} : std::int32_t{v};
    Word16 n = 0;
    while (x < 0x4000) {
        x *= 2;
        ++n;
    }
    return n;
}

constexpr Word16 norm_l(Word32 v) {
    if (v == 0) {
        return 0;
    }
    if (v == -1) {
        return 31;
    }
    std::int64_t x = v < 0 ? ~std::int64_t{v} : std::int64_t{v};
    Word16 n = 0;
    while (x < 0x40000000) {
        x *= 2;
        ++n;
    }
    return n;
}

// The 32x16-bit multiply of the fixed-point library: x is split into a high word and a 15-bit low
// word (hi = x >> 16, lo = (x >> 1) - hi * 2^15) and the result is
// 2 * hi * n + 2 * ((lo * n) >> 15), i.e. about x * n / 2^15 (n read as Q15).
constexpr Word32 Mpy_32_16(Word32 x, Word16 n) {
    const Word16 hi = extract_h(x);
    const Word16 lo = extract_l(L_msu(L_shr(x, 1), hi, 16384));
    return L_mac(L_mult(hi, n), mult(lo, n), 1);
}

// 32768 * log2(1 + i/32), i = 0..32, for Log2's interpolation.
inline constexpr Word16 kLog2Table[33] = {
    0,     1455,  2866,  4236,  5568,  6863,  8124,  9352,  10549, 11716, 12855,
    13967, 15054, 16117, 17156, 18172, 19167, 20142, 21097, 22033, 22951, 23852,
    24735, 25603, 26455, 27291, 28113, 28922, 29716, 30497, 31266, 32023, 32767};

// 16384 * 2^(i/32) rounded, i = 0..32, the last entry saturated to 32767, for Pow2.
inline constexpr Word16 kPow2Table[33] = {
    16384, 16743, 17109, 17484, 17867, 18258, 18658, 19066, 19484, 19911, 20347,
    20792, 21247, 21713, 22188, 22674, 23170, 23678, 24196, 24726, 25268, 25821,
    26386, 26964, 27554, 28158, 28774, 29405, 30048, 30706, 31379, 32066, 32767};

struct Log2Result {
    Word16 exponent;  // integer part of log2(x)
    Word16 fraction;  // Q15 fractional part
};

// log2(x) for x > 0 as exponent + fraction / 32768; x <= 0 gives (0, 0). The normalised mantissa
// indexes kLog2Table with its top bits and interpolates with the next 15 bits.
constexpr Log2Result Log2(Word32 x) {
    if (x <= 0) {
        return {0, 0};
    }
    const Word16 shift = norm_l(x);
    Word32 m = L_shl(x, shift);
    const Word16 exponent = sub(30, shift);
    m = L_shr(m, 9);
    const Word16 i = sub(extract_h(m), 32);  // bits 25..30 of the mantissa
    m = L_shr(m, 1);
    const Word16 a = static_cast<Word16>(extract_l(m) & 0x7fff);  // bits 10..24
    Word32 y = L_deposit_h(kLog2Table[i]);
    const Word16 step = sub(kLog2Table[i], kLog2Table[i + 1]);
    y = L_msu(y, step, a);
    return {exponent, extract_h(y)};
}

// 2^(exponent + fraction / 32768) as a 32-bit integer, rounded. The fraction is 0..32767; only its
// low 15 bits are used, so a negative value can never index outside the table.
constexpr Word32 Pow2(Word16 exponent, Word16 fraction) {
    Word32 x = L_mult(static_cast<Word16>(fraction & 0x7fff), 32);
    const Word16 i = extract_h(x);  // top 5 bits of the fraction
    x = L_shr(x, 1);
    const Word16 a = static_cast<Word16>(extract_l(x) & 0x7fff);  // next 10 bits, as Q15
    x = L_deposit_h(kPow2Table[i]);
    const Word16 step = sub(kPow2Table[i], kPow2Table[i + 1]);
    x = L_msu(x, step, a);
    return L_shr_r(x, sub(30, exponent));
}

}  // namespace vostrel::basop
