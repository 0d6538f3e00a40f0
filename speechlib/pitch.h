// Pitch lag decoding and the adaptive codebook (1/3-sample resolution).
#pragma once

#include <cstdint>

namespace vostrel {

struct PitchLag {
    int t0;        // integer lag, 19..144
    int fraction;  // -1, 0 or +1: the lag is t0 + fraction / 3
};

// Lag of the first subframe from its 8-bit index.
PitchLag DecodeFirstLag(int index);
// Lower end of the search window that the difference indexes of subframes 2 to 4 are relative to.
int LagWindowStart(int t0);
// Lag of subframes 2 to 4 from a 5-bit difference index.
PitchLag DecodeLagDifference(int index, int windowStart);

// Interpolation filter for a lag fraction of +1/3, Q15 (the filter for -1/3 is its reverse).
inline constexpr int kInterpolationTaps = 32;
extern const std::int16_t kInterpolationFilter[kInterpolationTaps];

// Writes the 60-sample adaptive codebook vector at excitation[at ..], reading the past excitation
// at the lag; samples written earlier in the same call are read again for lags under 60.
// The caller guarantees at - t0 - 16 >= 0.
void AdaptiveCodebook(std::int16_t* excitation, int at, PitchLag lag);

}  // namespace vostrel
