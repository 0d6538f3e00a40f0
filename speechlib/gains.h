// Energy-based gain decoding with prediction from the past energies (log domain, Q8: 256 = one
// factor of 2).
#pragma once

#include <cstdint>

#include "speechlib/decoder_state.h"
#include "speechlib/lsp.h"

namespace vostrel {

inline constexpr std::int16_t kMaxPitchEnergy = 6912;
inline constexpr std::int16_t kMaxCodeEnergy = 6400;
inline constexpr std::int32_t kMaxPitchGain = 4915;  // 1.2 in Q12
inline constexpr std::int16_t kBadFrameEnergyDecay = 128;

// Log-domain levels (Q8) of the subframe's filtered vectors: Dp of the adaptive-codebook vector and
// Dc of the code vector, both relative to the energy of the 1/A(z) impulse response.
struct VectorLevels {
    std::int32_t pitch;
    std::int32_t code;
};
VectorLevels MeasureLevels(const std::int16_t a[kLpcCoefficients], const std::int16_t v[kSubframeLength],
                           const std::int16_t code[kSubframeLength]);

// log2(x) in Q16: exponent * 65536 + 2 * fraction of the fixed-point Log2; 0 for x <= 0.
std::int32_t Log2Q16(std::int32_t x);
// 2^(x / 32768) for x in Q15 with the fixed-point Pow2.
std::int32_t Pow2Q15(std::int32_t x);

struct Energies {
    std::int16_t pitch;
    std::int16_t code;
};
// The subframe's energies: the table row plus the prediction from the past energies on a good
// frame, the past energies less 128 (down to 0) on a bad one.
Energies NextEnergies(Energies past, bool badFrame, const std::int16_t gainRow[2]);

struct Gains {
    std::int32_t pitch;  // Q12, at most 1.2
    std::int32_t code;   // integer scale of the Q12 code vector
};
Gains ComputeGains(Energies energies, VectorLevels levels);

}  // namespace vostrel
