/*
 * Builds the fixed-codebook vector of a subframe in three steps: a shaping impulse response from
 * the LPC set and lag, pulse positions from the received bits, and a signed sum of shifted copies
 * of that response.
 */
#include "speechlib/codebook.h"

#include "speechlib/basic_ops.h"
#include "speechlib/synthesis_filter.h"

namespace vostrel {
namespace {

// Pulse amplitudes: sqrt(2) (Q11) for the first pulse, 1 for the others, signs +, -, +, -.
constexpr std::int32_t kPulseAmplitude[4] = {2896, -2048, 2048, -2048};
constexpr int kCodeShift = 11;

}  // namespace

void ShapingResponse(const std::int16_t a[kLpcCoefficients], const std::int16_t numeratorPowers[kLpcOrder],
                     const std::int16_t denominatorPowers[kLpcOrder], int t0, std::int16_t h[kSubframeLength]) {
    using namespace basop;
    // The weighted numerator, zero-padded to a subframe, is the filter input, so running it
    // through 1 / ap2 from zero memory yields the impulse response.
    std::int16_t ap1[kSubframeLength] = {};
    std::int16_t ap2[kLpcCoefficients];
    ap1[0] = a[0];
    ap2[0] = a[0];
    for (int k = 1; k <= kLpcOrder; ++k) {
        ap1[k] = round(L_mult(a[k], numeratorPowers[k - 1]));
        ap2[k] = round(L_mult(a[k], denominatorPowers[k - 1]));
    }
    std::int16_t zeroMemory[kLpcOrder] = {};
    SynthesisFilter(ap2, ap1, h, kSubframeLength, zeroMemory, false);
    if (t0 < kSubframeLength) {
        for (int n = t0; n < kSubframeLength; ++n) {
            // Works in place and upwards: with t0 = 20, h[40] adds the already sharpened h[20], so
            // the echoes repeat.
            h[n] = add(h[n], mult(h[n - t0], kSharpeningQ15));
        }
    }
}

PulsePositions DecodePulsePositions(int positions, int shift) {
    // Word 37 with shift 1 gives positions 11, 11, 5 and 7; pulses may coincide, and one beyond 59
    // adds nothing.
    const int h = shift & 1;
    return {{2 * (positions & 31) + h, 8 * ((positions >> 5) & 7) + 2 + h,
             8 * ((positions >> 8) & 7) + 4 + h, 8 * ((positions >> 11) & 7) + 6 + h}};
}

void AlgebraicCode(const std::int16_t h[kSubframeLength], const PulsePositions& pulses, int sign,
                   std::int16_t code[kSubframeLength]) {
    using namespace basop;
    for (int n = 0; n < kSubframeLength; ++n) {
        Word32 r = 0;
        for (int i = 0; i < 4; ++i) {
            const int k = n - pulses.p[i];
            if (k >= 0) {
                r = L_add(r, kPulseAmplitude[i] * h[k]);
            }
        }
        // Negating before the shift matters because the shift rounds down: a sum of 1 gives 0, but
        // -1 gives -1.
        if (sign == 1) {
            r = L_negate(r);
        }
        code[n] = saturate(r >> kCodeShift);
    }
}

}  // namespace vostrel
