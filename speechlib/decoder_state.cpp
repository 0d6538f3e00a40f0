#include "speechlib/decoder_state.h"

#include <algorithm>
#include <iterator>

namespace vostrel {
namespace {

// A neutral LSP set, evenly spread in the cosine domain, Q15.
constexpr std::int16_t kResetLsp[kLpcOrder] = {30000, 26000, 21000, 15000, 8000,
                                                0,     -8000, -15000, -21000, -26000};
constexpr std::int16_t kResetLag = 60;

// Weighting factors in Q15, and the same factors in Q16 for building their powers.
constexpr std::int16_t kNumeratorFactorQ15 = 24576;    // 0.75
constexpr std::int32_t kNumeratorFactorQ16 = 49152;
constexpr std::int16_t kDenominatorFactorQ15 = 27853;  // 0.85
constexpr std::int32_t kDenominatorFactorQ16 = 55706;

// power(1) = factor, power(k) = (power(k-1) * m + 32768) >> 16 with m the factor in Q16.
void BuildPowers(std::int16_t factorQ15, std::int32_t factorQ16, std::int16_t powers[kLpcOrder]) {
    powers[0] = factorQ15;
    for (int k = 1; k < kLpcOrder; ++k) {
        const std::int64_t product = std::int64_t{powers[k - 1]} * factorQ16 + 32768;
        powers[k] = static_cast<std::int16_t>(product >> 16);
    }
}

}  // namespace

void ResetDecoderState(DecoderState& state) {
    state = DecoderState{};
    std::copy(std::begin(kResetLsp), std::end(kResetLsp), state.previousLsp);
    std::copy(std::begin(kResetLsp), std::end(kResetLsp), state.currentLsp);
    state.previousLag = kResetLag;
    BuildPowers(kNumeratorFactorQ15, kNumeratorFactorQ16, state.numeratorPowers);
    BuildPowers(kDenominatorFactorQ15, kDenominatorFactorQ16, state.denominatorPowers);
}

}  // namespace vostrel
