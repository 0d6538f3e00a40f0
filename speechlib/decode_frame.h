// One frame of ACELP synthesis: 23 parameters and the decoder state in, 240 samples out.
#pragma once

#include <cstdint>

#include "speechlib/decoder_state.h"
#include "speechlib/frame_params.h"
#include "speechlib/quantiser_tables.h"

namespace vostrel {

void DecodeFrame(DecoderState& state, const QuantiserTables& tables, bool badFrame,
                 const std::int16_t params[kParameterCount], std::int16_t out[kFrameLength]);

// A decoded sample to PCM: doubled with saturation (16384 and up give 32767, below -16384 -32768).
constexpr std::int16_t ScaleOutputSample(std::int16_t x) {
    return x >= 16384 ? std::int16_t{32767} : (x < -16384 ? std::int16_t{-32768} : static_cast<std::int16_t>(2 * x));
}

// Unpacks one speech_serial_frame, decodes it and writes 240 scaled PCM samples.
void DecodeSpeechFrame(DecoderState& state, const QuantiserTables& tables,
                       const std::int16_t frame[kFrameWords], std::int16_t pcm[kFrameLength]);

}  // namespace vostrel
