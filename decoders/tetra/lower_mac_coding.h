#pragma once
// The channel-decoding steps of the lower MAC as plain functions over bit arrays (one bit per
// byte), and the trellis of the rate-1/4 mother code that CTetraViterbi decodes.

#include <cstdint>

// Scrambling register of the synchronisation block; every other block uses the cell's code.
inline constexpr std::uint32_t kTetraSb1ScramblingCode = 3;

// The cell's scrambling code from its identity: (MCC << 22) | (MNC << 8) | (CC << 2) | 3.
std::uint32_t tetra_scrambling_code(std::uint32_t mcc, std::uint32_t mnc, std::uint32_t colourCode);

// XORs count bits in place with the scrambling sequence that the 32-bit register `code` starts.
void tetra_descramble(std::uint8_t* bits, int count, std::uint32_t code);

// out[i - 1] = in[(a * i) mod count], i = 1..count.
void tetra_deinterleave(const std::uint8_t* in, std::uint8_t* out, int count, int a);

// Rate-2/3 depuncturing into the rate-1/4 mother code's soft values: the count type-3 bits go to
// positions 8 ((j - 1) div 3) + P(...) - 1 with P = 1, 2, 5 (period 8) as +127 (bit 0) or -127
// (bit 1); every other of the motherCount positions is 0 (erased). Positions past motherCount are
// never written.
void tetra_depuncture_soft(const std::uint8_t* type3, int count, std::int8_t* mother, int motherCount);

// The CRC register after count bits (information bits followed by their 16 CRC bits), preset to
// 0xFFFF, generator 0x1021, MSB first. An error-free block leaves kTetraCrcGoodResidue.
inline constexpr std::uint16_t kTetraCrcGoodResidue = 0x1D0F;
std::uint16_t tetra_crc16_register(const std::uint8_t* bits, int count);

// The mother code: 4 output bits per input bit, constraint length 5. Its trellis: state = the last
// four input bits, newest in bit 0; the output word has G1 in bit 3 .. G4 in bit 0 (G1 = 1 + D + D^4,
// G2 = 1 + D^2 + D^3 + D^4, G3 = 1 + D + D^2 + D^4, G4 = 1 + D + D^3 + D^4).
inline constexpr int kTetraConvOutputs = 4;
inline constexpr int kTetraConvConstraint = 5;
extern const std::uint8_t kTetraConvNextOutput[16][2];
extern const std::uint8_t kTetraConvNextState[16][2];
