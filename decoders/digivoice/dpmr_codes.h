#pragma once
// The codes of a dPMR control-channel block and of the colour-code field: the PN9 scrambling, the
// 12 x 6 interleave, the Hamming (12,8) code words, the CRC-7, the colour-code patterns and the
// digit form of an identifier. Bits are held one per byte (0 or 1), in transmission order.

#include <cstdint>

inline constexpr int kDpmrCchBits = 72;            // one control-channel block on the air
inline constexpr int kDpmrCchDataBits = 48;        // its six Hamming (12,8) code words' data
inline constexpr int kDpmrCchCodeWords = 6;
inline constexpr int kDpmrCrcBits = 41;            // data bits the CRC-7 covers; bits 41-47 hold it
inline constexpr int kDpmrColourBits = 24;         // 12 symbols of the colour-code field
inline constexpr int kDpmrColourCodes = 64;
inline constexpr int kDpmrScramblerSeed = 0x1FF;   // the control channel's PN9 start state
inline constexpr int kDpmrIdTextBytes = 8;         // seven characters and the NUL

// XORs the 72 bits with the PN9 sequence that a 9-bit register started at seed gives: bit 0 of the
// register masks each bit, then the register shifts right taking bit0 XOR bit4 in at the top.
void dpmr_descramble(int seed, const std::uint8_t in[kDpmrCchBits], std::uint8_t out[kDpmrCchBits]);

// The received block was written row by row into 12 rows of 6 bits; reads it column by column.
void dpmr_deinterleave(const std::uint8_t in[kDpmrCchBits], std::uint8_t out[kDpmrCchBits]);
// The transmitter's side of dpmr_deinterleave (its inverse).
void dpmr_interleave(const std::uint8_t in[kDpmrCchBits], std::uint8_t out[kDpmrCchBits]);

// One Hamming (12,8) code word: 8 information bits then 4 parity bits. A syndrome that names an
// information bit flips it in place; true for a clean or so corrected word, false (the word
// unchanged) for any other syndrome. The 8 information bits go to out in both cases.
bool dpmr_hamming_12_8(std::uint8_t bits[12], std::uint8_t out[8]);
// The 4-bit syndrome of a code word (the first parity-check row is the most significant bit).
int dpmr_hamming_12_8_syndrome(const std::uint8_t bits[12]);

// The CRC-7 register over count bits (generator x^7 + x^3 + 1, register cleared, first bit first).
int dpmr_crc7(const std::uint8_t* bits, int count);

// The colour code (0 to 63) whose 12-symbol sign pattern the field carries, -1 when none matches.
// The field is 12 dibits as 24 bits, high bit first; the high bit of each dibit is the sign of its
// symbol (1 for negative), the first symbol most significant.
int dpmr_colour_code(const std::uint8_t bits[kDpmrColourBits]);
// The 12-bit sign pattern of a colour code (0 to 63).
int dpmr_colour_pattern(int colourCode);

// The seven characters of an identifier: its digits over the place values 1464100, 146410, 14641,
// 1331, 121, 11 and 1, the value 10 of a digit shown as '*'. A value above the largest identifier
// (16,105,099) has no first digit (it would be 11); '?' stands there. text always ends with a NUL.
void dpmr_id_to_digits(std::uint32_t value, char text[kDpmrIdTextBytes]);
