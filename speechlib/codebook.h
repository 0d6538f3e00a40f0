// The algebraic (fixed) codebook: four signed pulses filtered by the shaping filter
// A(z/0.75) / A(z/0.85) with pitch sharpening.
#pragma once

#include <cstdint>

#include "speechlib/decoder_state.h"
#include "speechlib/lsp.h"

namespace vostrel {

// Pitch sharpening factor 0.8 in Q15, applied to lags under one subframe.
inline constexpr std::int16_t kSharpeningQ15 = 26216;

// Impulse response h[0..59] of the shaping filter for the subframe's A(z); lags below 60 add
// h[n] += 0.8 * h[n - t0] for n = t0..59 in order.
void ShapingResponse(const std::int16_t a[kLpcCoefficients], const std::int16_t numeratorPowers[kLpcOrder],
                     const std::int16_t denominatorPowers[kLpcOrder], int t0, std::int16_t h[kSubframeLength]);

struct PulsePositions {
    int p[4];
};
// Positions of the four pulses from the 14-bit position word and the shift bit.
PulsePositions DecodePulsePositions(int positions, int shift);

// code[n] = (2896 h[n-p0] - 2048 h[n-p1] + 2048 h[n-p2] - 2048 h[n-p3]) >> 11, or the negated sum
// shifted when sign is 1; h[k < 0] = 0. Results are saturated to 16 bits.
void AlgebraicCode(const std::int16_t h[kSubframeLength], const PulsePositions& pulses, int sign,
                   std::int16_t code[kSubframeLength]);

}  // namespace vostrel
