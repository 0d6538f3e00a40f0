#include "speechlib/synthesis_filter.h"

#include "speechlib/basic_ops.h"
#include "speechlib/operator_readings.h"

namespace vostrel {

void SynthesisFilter(const std::int16_t a[kLpcCoefficients], const std::int16_t* x, std::int16_t* y,
                     int count, std::int16_t memory[kLpcOrder], bool update) {
    using namespace basop;
    // Work buffer: ten words of memory followed by the outputs, so y[n - k] is always at hand.
    std::int16_t work[kLpcOrder + kFrameLength];
    if (count > kFrameLength) {
        count = kFrameLength;
    }
    for (int k = 0; k < kLpcOrder; ++k) {
        work[k] = memory[k];
    }
    std::int16_t* out = work + kLpcOrder;
    for (int n = 0; n < count; ++n) {
        Word32 acc = Word32{x[n]} * 4096;  // x in Q12
        for (int k = 1; k <= kLpcOrder; ++k) {
            acc = reading::SubtractFilterTap(acc, a[k], out[n - k]);
        }
        acc = L_add(acc, 2048);
        out[n] = extract_h(L_shl(acc, 4));
    }
    for (int n = 0; n < count; ++n) {
        y[n] = out[n];
    }
    if (update) {
        for (int k = 0; k < kLpcOrder; ++k) {
            memory[k] = work[count + k];
        }
    }
}

}  // namespace vostrel
