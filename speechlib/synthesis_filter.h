// The tenth-order all-pole filter 1/A(z), A in Q12.
#pragma once

#include <cstdint>

#include "speechlib/decoder_state.h"
#include "speechlib/lsp.h"

namespace vostrel {

// y[n] = ((x[n] << 12) - sum_k a[k] * y[n-k] + 2048) << 4 >> 16 for n = 0..count-1, the
// accumulation and the final shift saturating. memory holds y[-10..-1] (y[-10] first); when
// update is true it receives the last ten outputs.
void SynthesisFilter(const std::int16_t a[kLpcCoefficients], const std::int16_t* x, std::int16_t* y,
                     int count, std::int16_t memory[kLpcOrder], bool update);

}  // namespace vostrel
