// libgammerik: the channel decoder of TETRA speech traffic. One full-slot traffic burst (432 soft
// bits, descrambled but still interleaved and punctured) in, the burst's two 30 ms speech frames out,
// each as a 138-word speech_serial_frame ready for libvostrel's DecodeDataS. The library keeps one
// decoder, set up at the first call and reused by every call after it; it is not re-entrant: call
// it from one thread only.
#pragma once

#include <cstdint>

#if defined(GAMMERIK_BUILDING)
#define GAMMERIK_API __attribute__((visibility("default")))
#else
#define GAMMERIK_API
#endif

extern "C" {

// softBits: 432 soft bits in transmission order; a bit 1 is -127, a bit 0 +127, values between
// are less certain, 0 is no information, and values beyond +-127 count as +-127.
// frames: room for 276 words, filled on every call with two consecutive speech_serial_frames (the
// first and the second 30 ms frame): word 0 the bad-frame flag (0 good, 1 bad), words 1..137 the
// bits, 0 or 1. The flag comes from the 8-bit CRC over the class-2 bits of both frames, so the two
// frames are flagged together.
// status: receives the number of coded channel bits that the decoder corrected (0..330; erased
// bits are not counted), or -1 when the decoder could not be set up (both frames are then flagged
// bad and hold zeros).
GAMMERIK_API void DecodeData(const std::int16_t* softBits, std::int16_t* frames, int& status);
}
