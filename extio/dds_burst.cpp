/*
 * Turns one 16-bit word into 40 pin states, laying out the serial lines first and merging the
 * filter pins into every byte afterwards.
 */
#include "extio/dds_burst.h"

namespace extio {

namespace {
constexpr uint8_t kIdle = kPinFrameSync | kPinClock;  // 05
constexpr uint8_t kFrameStart = kPinClock;            // 01: frame sync falls, clock still high
constexpr uint32_t kLeadBytes = 4;
constexpr uint32_t kWordBits = 16;
}  // namespace

DdsBurst DdsBuildBurst(uint16_t word, uint8_t filterBits) {
  DdsBurst burst{};
  uint32_t at = 0;
  burst[at++] = kIdle;
  burst[at++] = kIdle;
  burst[at++] = kIdle;
  burst[at++] = kFrameStart;
  for (uint32_t bit = 0; bit < kWordBits; ++bit) {
    const bool one = ((word >> (kWordBits - 1 - bit)) & 1u) != 0;
    const uint8_t data = one ? kPinData : 0;
    burst[at++] = static_cast<uint8_t>(data | kPinClock);  // 03 or 01
    burst[at++] = data;                                    // 02 or 00: the synthesiser samples here
  }
  // The lead and the bits fill 4 + 32 = 36 bytes, so four idle bytes follow; the sum must stay
  // equal to kBurstBytes.
  while (at < kLeadBytes + 2 * kWordBits + kLeadBytes) {
    burst[at++] = kIdle;
  }
  const auto filter = static_cast<uint8_t>(filterBits & kFilterPinsMask);
  // With filter bits 0x70, an idle 05 becomes 75.
  for (auto& pins : burst) {
    pins = static_cast<uint8_t>((pins & kSerialPinsMask) | filter);
  }
  return burst;
}

}  // namespace extio
