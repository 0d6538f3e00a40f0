// libvostrel: the TETRA speech decoder. One 138-word speech_serial_frame (bad-frame flag and 137
// bit words) in, 240 PCM samples at 8000 samples/s out. The library keeps one decoder state for
// the whole process and is not re-entrant: call Init_DecoderS once before the first frame (and again
// to restart), then DecodeDataS for each frame in order, from one thread.
#pragma once

#include <cstdint>

#if defined(VOSTREL_BUILDING)
#define VOSTREL_API __attribute__((visibility("default")))
#else
#define VOSTREL_API
#endif

extern "C" {

// Restarts the decoder. The first call also chooses the quantiser tables: a table file named
// vostrel_tables.txt beside the library, else one in the working directory, else the built-in ones.
VOSTREL_API void Init_DecoderS();

// Decodes one frame. frame: 138 words; pcm: room for 240 words; count receives 240.
VOSTREL_API void DecodeDataS(const std::int16_t* frame, std::int16_t* pcm, int& count);
}
