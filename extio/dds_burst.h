#pragma once
// One synthesiser word as the pin states of the bit-bang port. Pins: bit 0 serial clock, bit 1
// serial data, bit 2 frame sync (low while a word is shifted in), bit 3 unused, bits 4 to 6 the
// band-filter number, bit 7 unused.

#include <array>
#include <cstdint>

namespace extio {

constexpr uint8_t kPinClock = 0x01;
constexpr uint8_t kPinData = 0x02;
constexpr uint8_t kPinFrameSync = 0x04;
constexpr uint8_t kSerialPinsMask = kPinClock | kPinData | kPinFrameSync;
constexpr uint8_t kFilterPinsShift = 4;
constexpr uint8_t kFilterPinsMask = 0x70;

constexpr uint32_t kBurstBytes = 40;
using DdsBurst = std::array<uint8_t, kBurstBytes>;

// Frame sync high with the clock high three times, frame sync low, the 16 bits most significant
// first (clock high then low, data held in both), frame sync high again. Every byte also carries
// filterBits; only its filter pins (bits 4 to 6) are used, so the serial lines are never touched.
DdsBurst DdsBuildBurst(uint16_t word, uint8_t filterBits);

}  // namespace extio
