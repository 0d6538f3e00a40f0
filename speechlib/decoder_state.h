// The decoder's memory between frames.
#pragma once

#include <cstdint>

#include "speechlib/frame_params.h"

namespace vostrel {

inline constexpr int kLpcOrder = 10;
inline constexpr int kSubframeLength = 60;
inline constexpr int kSubframes = 4;
inline constexpr int kFrameLength = kSubframeLength * kSubframes;  // 240 samples, 30 ms at 8 kHz
// The adaptive codebook looks back at most 144 + 15 samples; 158 words of history cover every lag
// of the first subframe, and later subframes also see the samples of the earlier ones.
inline constexpr int kExcitationHistory = 158;
inline constexpr int kExcitationLength = kExcitationHistory + kFrameLength;

struct DecoderState {
    std::int16_t previousLsp[kLpcOrder];  // Q15 cosine domain
    std::int16_t currentLsp[kLpcOrder];
    std::int16_t previousParams[kParameterCount];
    std::int16_t previousLag;
    std::int16_t pastPitchEnergy;  // Q8 log domain
    std::int16_t pastCodeEnergy;   // Q8 log domain
    std::int16_t excitation[kExcitationLength];
    std::int16_t synthesisMemory[kLpcOrder];  // y[n-1] at index 9 ... y[n-10] at index 0
    std::int16_t numeratorPowers[kLpcOrder];    // 0.75^k, k = 1..10, Q15
    std::int16_t denominatorPowers[kLpcOrder];  // 0.85^k, k = 1..10, Q15
};

// The values a restart sets.
void ResetDecoderState(DecoderState& state);

}  // namespace vostrel
