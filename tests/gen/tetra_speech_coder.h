#pragma once
// The channel encoder of TETRA speech traffic (TCH/S): two 137-bit speech frames into the 432
// bits of one full-slot burst, with the block layout, code, puncturing, interleaving, CRC and bit
// classes of gammerik/tch_s_tables.h. The output is what the lower MAC hands to the speech path:
// descrambled, still interleaved and punctured. Written from the coding structure, not from the
// decoder: the mother code is computed straight from its generator polynomials.

#include <cstdint>

// frames: two speech_serial_frames; word 0 is ignored, words 1..137 are the bits (a word counts as
// 1 only if it equals 1). bits: receives the 432 type-4 bits, one per byte, 0 or 1.
void TetraEncodeSpeechBurst(const std::int16_t frames[2][138], std::uint8_t bits[432]);

// The soft bits that the speech path builds from received bits: 1 -> -127, 0 -> +127.
void TetraSoftBits(const std::uint8_t bits[432], std::int16_t soft[432]);
