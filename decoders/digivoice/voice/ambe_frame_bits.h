#pragma once
// Where the 49 parameter bits sit in the 4 x 24 frame array, and the mask that scrambles row 1.
//
// The bit layout below is this project's own convention (the test-signal generator follows it
// too): it fixes, for the array that the decoders' deinterleaving tables fill, which column holds
// which bit. The code words themselves are those of the vocoder's frame FEC.
//
//   params[0..48] = u0 (12 bits), u1 (12), u2 (11), u3 (14), each most significant bit first.
//   row 0: the extended Golay(24,12) word of u0, codeword24 = (c23 << 1) | even parity of c23 with
//          c23 = Golay23Encode(u0); column j holds bit j (column 0 = least significant bit).
//   row 1: Golay23Encode(u1) XOR the 23-bit mask below; column j holds bit j (columns 0..22).
//   row 2: u2, column j holds bit j (columns 0..10).
//   row 3: u3, column j holds bit j (columns 0..13).
// The mask: p0 = 16 * u0; p(n) = (173 * p(n-1) + 13849) mod 65536 for n = 1..23; the mask bit of
// column 23 - n is p(n) >> 15, the top bit of the 16-bit state.

#include <cstdint>

inline constexpr int kAmbeRowBits[4] = {24, 23, 11, 14};     // columns used per row
inline constexpr int kAmbeParamWidths[4] = {12, 12, 11, 14};  // u0..u3

// Bits 0..count-1 of a row, column j giving bit j; any non-zero byte counts as a 1.
inline std::uint32_t AmbeRowValue(const char row[24], int count) {
    std::uint32_t value = 0;
    for (int j = 0; j < count; ++j) value |= static_cast<std::uint32_t>(row[j] != 0) << j;
    return value;
}

// Writes bits 0..count-1 of value into a row, column j taking bit j.
inline void AmbeSetRow(char row[24], int count, std::uint32_t value) {
    for (int j = 0; j < count; ++j) row[j] = static_cast<char>((value >> j) & 1u);
}

// The 23-bit mask that scrambles row 1 (bit j for column j), from row 0's 12 data bits u0.
inline std::uint32_t AmbeRow1Mask(std::uint32_t u0) {
    std::uint32_t p = 16u * (u0 & 0xFFF);
    std::uint32_t mask = 0;
    for (int n = 1; n <= 23; ++n) {
        p = (173u * p + 13849u) & 0xFFFF;
        mask |= (p >> 15) << (23 - n);
    }
    return mask;
}

// Appends value's count bits to params, most significant first; returns the next free index.
inline int AmbePutParamBits(char params[49], int at, int count, std::uint32_t value) {
    for (int i = 0; i < count; ++i) params[at + i] = static_cast<char>((value >> (count - 1 - i)) & 1u);
    return at + count;
}
