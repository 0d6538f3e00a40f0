#pragma once
// The 72-bit AMBE+2 (3600 bit/s, 2450 bit/s of speech) vocoder frame that DMR, dPMR and NXDN carry,
// in two forms:
//  - the frame array char bits[4][24] a voice layer takes: row 0 holds the 24 bits of C0, row 1 the
//    23 bits of C1, row 2 the 11 bits of C2 and row 3 the 14 bits of C3; column j of a row holds the
//    row's bit j (bit 0 = least significant); unused columns are 0;
//  - the 36 dibits sent on the air, in the vocoder's interleaved order (below).
//
// Frames are built from the 49 speech-parameter bits with one fixed convention, so that a voice
// layer that applies the vocoder's Golay corrections and C1 descrambling reports 0 errors on a clean
// signal:
//   params[0..48] = u0 (12 bits, most significant first), u1 (12), u2 (11), u3 (14);
//   row 0: the extended Golay(24,12) codeword of u0: c23 = (u0 << 11) | (u0(x) x^11 mod g(x)) with
//          g(x) = x^11 + x^10 + x^6 + x^5 + x^4 + x^2 + 1 (0xC75), codeword24 = (c23 << 1) | the
//          XOR of c23's bits; column j = bit j of codeword24;
//   row 1: the Golay(23,12) codeword of u1 (same g) XORed with a 23-bit mask: p0 = 16 u0,
//          p(n) = (173 p(n-1) + 13849) mod 65536 for n = 1..23, mask bit for column 23 - n is
//          p(n) >> 15; column j = bit j (columns 0..22);
//   row 2: u2, column j = bit j (columns 0..10); row 3: u3, column j = bit j (columns 0..13).
//
// Interleaved air order: the 72 frame bits are listed as v[0..71] = row 0 columns 23..0, row 1
// columns 22..0, row 2 columns 10..0, row 3 columns 13..0, and cut into quarters Q0 = v[0..17],
// Q1 = v[18..35], Q2 = v[36..53], Q3 = v[54..71]. Dibit 2k carries (Q0[k], Q1[k]) and dibit 2k + 1
// carries (Q2[k], Q3[k]), k = 0..17; the first bit of a pair is the dibit's first (high) bit. So
// dibit i's high bit lands at AmbeBitPosition(i, 0) and its low bit at AmbeBitPosition(i, 1).

#include <array>
#include <cstdint>
#include <vector>

namespace gen {

inline constexpr int kAmbeParamBits = 49;
inline constexpr int kAmbeFrameBits = 72;
inline constexpr int kAmbeFrameDibits = 36;
// Bits used in rows 0..3 of the frame array.
inline constexpr int kAmbeRowBits[4] = {24, 23, 11, 14};

using AmbeParams = std::array<std::uint8_t, kAmbeParamBits>;  // one bit (0 or 1) per entry
using AmbeDibits = std::array<std::uint8_t, kAmbeFrameDibits>;

struct AmbeFrame {
    char bits[4][24] = {};
    bool operator==(const AmbeFrame& other) const;
    bool operator!=(const AmbeFrame& other) const { return !(*this == other); }
};

// The position (row, column) in the frame array of bit `bit` (0 = high, 1 = low) of air dibit
// `dibit` (0..35).
struct AmbeBitPosition {
    int row = 0;
    int column = 0;
};
AmbeBitPosition AmbePosition(int dibit, int bit);

// ---- Codes of the convention ------------------------------------------------------------------

// c23 = (data12 << 11) | (data12(x) x^11 mod 0xC75): the systematic Golay(23,12) codeword.
std::uint32_t AmbeGolay23(std::uint32_t data12);
// (c23 << 1) | parity(c23): the extended Golay(24,12) codeword, even weight.
std::uint32_t AmbeGolay24(std::uint32_t data12);
// The 23-bit C1 mask for u0: bit j belongs to column j.
std::uint32_t AmbeRow1Mask(std::uint32_t u0);

// u0..u3 of a parameter set.
struct AmbeFields {
    std::uint32_t u0 = 0, u1 = 0, u2 = 0, u3 = 0;
};
AmbeFields AmbeSplitParams(const AmbeParams& params);

// ---- Building and recovering frames ----------------------------------------------------------------

void AmbeFrameFromParams(const std::uint8_t params[kAmbeParamBits], char frame[4][24]);
AmbeFrame AmbeFrameFromParams(const AmbeParams& params);
// The inverse for a clean frame: u0 from row 0 columns 12..23, the C1 mask removed, u1 from row 1
// columns 11..22, u2 and u3 from rows 2 and 3. (No error correction.)
AmbeParams AmbeParamsFromFrame(const AmbeFrame& frame);
// 49 uniformly random parameter bits, reproducible from seed.
AmbeParams AmbeRandomParams(std::uint64_t seed);

// Frame array <-> air dibits (values 0..3, first bit high).
AmbeDibits AmbeFrameToDibits(const AmbeFrame& frame);
AmbeFrame AmbeFrameFromDibits(const std::uint8_t dibits[kAmbeFrameDibits]);
AmbeFrame AmbeFrameFromDibits(const AmbeDibits& dibits);

// ---- Errors ---------------------------------------------------------------------------------------

// Flips k (0..24) distinct bits of row 0: columns (firstColumn + i * stride) mod 24, i = 0..k-1
// (stride 7 is coprime with 24, so the columns are distinct). A Golay(24,12) decoder corrects up to 3.
void AmbeFlipRow0Bits(char frame[4][24], int k, int firstColumn = 0, int stride = 7);
void AmbeFlipRow0Bits(AmbeFrame& frame, int k, int firstColumn = 0, int stride = 7);
// The same for any row: columns (firstColumn + i * stride) mod the row's used bits; k must not
// exceed the used bits and stride must be coprime with them for the columns to be distinct.
void AmbeFlipRowBits(AmbeFrame& frame, int row, int k, int firstColumn = 0, int stride = 7);

// Number of differing bits between two frames (used columns only).
int AmbeBitDistance(const AmbeFrame& a, const AmbeFrame& b);

}  // namespace gen
