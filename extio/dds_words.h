#pragma once
// The synthesiser's 16-bit serial words. The two top bits address a register (control 00,
// frequency register 0 01, frequency register 1 10, phase 11 with bit 13 choosing phase register
// 0 or 1); a 28-bit tuning word goes out as two 14-bit halves, low half first.

#include <cstdint>

namespace extio {

constexpr double kDdsReferenceClockHz = 75000000.0;
// The synthesiser runs at half the local-oscillator frequency.
constexpr int kDdsLoDivider = 2;
// The highest local-oscillator frequency accepted anywhere in the plug-in (Hz).
constexpr int32_t kDssMaxFrequencyHz = 75000000;

constexpr uint32_t kTuningWordBits = 28;
constexpr uint32_t kTuningWordMax = (1u << kTuningWordBits) - 1;  // 0x0FFFFFFF
constexpr uint16_t kHalfWordMask = 0x3FFF;                        // 14 data bits per half
constexpr uint32_t kPhaseSteps = 4096;                            // 12-bit phase word
constexpr uint16_t kPhaseWordMask = 0x0FFF;

constexpr uint16_t kFrequencyRegister0Address = 0x4000;
constexpr uint16_t kFrequencyRegister1Address = 0x8000;
constexpr uint16_t kPhaseRegister0Address = 0xC000;
constexpr uint16_t kPhaseRegister1Address = 0xE000;

// Control bits.
constexpr uint16_t kControlB28 = 1u << 13;      // 28-bit words load as two consecutive halves
constexpr uint16_t kControlReset = 1u << 8;     // hold the synthesiser in reset
constexpr uint16_t kControlOpBitEn = 1u << 5;   // drive the sign-bit output pin
constexpr uint16_t kControlSignPib = 1u << 4;   // 1: comparator on that pin, 0: the DAC's MSB
constexpr uint16_t kControlDiv2 = 1u << 3;      // the DAC's MSB undivided

constexpr uint16_t kControlStartup = kControlB28 | kControlReset | kControlOpBitEn | kControlSignPib |
                                     kControlDiv2;                                       // 0x2138
constexpr uint16_t kControlRunComparator = kControlB28 | kControlOpBitEn | kControlSignPib |
                                           kControlDiv2;                                 // 0x2038
constexpr uint16_t kControlRunDacMsb = kControlB28 | kControlOpBitEn | kControlDiv2;    // 0x2028

// trunc(hz / 2 * 2^28 / 75 MHz) in extended precision; anything that does not fit in 28 bits
// (negative, too large, not a number) gives 0x0FFFFFFF.
uint32_t DdsTuningWord(double hz);

// trunc(radians / 2 pi * 4096); 0 unless that lies in 0..4095 (not a number included).
uint16_t DdsPhaseWord(double radians);

// The two words that load a tuning word into the register at address: low half, then high half.
struct DdsWordPair {
  uint16_t low;
  uint16_t high;
};
DdsWordPair DdsFrequencyWords(uint16_t address, uint32_t tuningWord);

}  // namespace extio
