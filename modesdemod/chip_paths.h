#pragma once
// The per-sample work: squares into the ring, preamble chips as running sums, the preamble test
// and, on a hit, the data chips. For n = 6, 10 and 12 every chip sum is written out in full; any
// other n loops over the chips. All paths give the same results.

#include <cstdint>

#include "modesdemod/demod_state.h"

namespace plovenix {

// Chooses the written-out path for n = 6, 10 or 12 and the looping one otherwise.
void ProcessSamples(plovenix_state* state, const std::int16_t* samples, int count);

// The looping path, for any n (also usable for 6, 10 and 12).
void ProcessGeneric(plovenix_state* state, const std::int16_t* samples, int count);

// The written-out path; state->n must be N. Instantiated for N = 6, 10 and 12.
template <int N>
void ProcessUnrolled(plovenix_state* state, const std::int16_t* samples, int count);

extern template void ProcessUnrolled<6>(plovenix_state*, const std::int16_t*, int);
extern template void ProcessUnrolled<10>(plovenix_state*, const std::int16_t*, int);
extern template void ProcessUnrolled<12>(plovenix_state*, const std::int16_t*, int);

}  // namespace plovenix
