/*
 * Derives a subframe's two gains from the log-domain gap between the energy wanted and the level
 * its filtered vectors already have. MeasureLevels supplies the level and NextEnergies the wanted
 * energy; ComputeGains subtracts them and returns to linear scale through Pow2Q15. Nothing is
 * stored here: past energies are passed in and new ones returned.
 */
#include "speechlib/gains.h"

#include <algorithm>

#include "speechlib/basic_ops.h"
#include "speechlib/operator_readings.h"
#include "speechlib/synthesis_filter.h"

namespace vostrel {
namespace {

using namespace basop;

constexpr std::int16_t kImpulseAmplitude = 1024;
constexpr std::int32_t kPitchLevelOffset = 437760;   // Q16
constexpr std::int32_t kCodeLevelOffset = 1135104;   // Q16
constexpr std::int32_t kPredictionOffset = 393216;   // in the Q16 sum below (1.5 * 2^18)
constexpr std::int32_t kPitchGainExponent = 393216;  // 12 in Q15: the pitch gain comes out in Q12

}  // namespace

std::int32_t Log2Q16(std::int32_t x) {
    if (x <= 0) {
        return 0;
    }
    const Log2Result r = Log2(x);
    return std::int32_t{r.exponent} * 65536 + 2 * std::int32_t{r.fraction};
}

// The shift rounds down and the mask leaves a non-negative remainder, so negative x works too:
// -16384 splits into exponent -1 and fraction 16384, 2^(-1 + 0.5).
std::int32_t Pow2Q15(std::int32_t x) {
    const Word16 exponent = saturate(x >> 15);
    const Word16 fraction = static_cast<Word16>(x & 0x7fff);
    return Pow2(exponent, fraction);
}

VectorLevels MeasureLevels(const std::int16_t a[kLpcCoefficients], const std::int16_t v[kSubframeLength],
                           const std::int16_t code[kSubframeLength]) {
    std::int16_t impulse[kSubframeLength] = {};
    impulse[0] = kImpulseAmplitude;
    std::int16_t y[kSubframeLength];
    std::int16_t zeroMemory[kLpcOrder] = {};
    SynthesisFilter(a, impulse, y, kSubframeLength, zeroMemory, false);

    // ep starts at 1 so that a silent v still has a level: norm_l gives 30 and the normalised word
    // is 16384.
    Word32 eh = 0, ep = 1, ec = 0;
    for (int n = 0; n < kSubframeLength; ++n) {
        eh = reading::AccumulateEnergy(eh, y[n]);
        ep = reading::AccumulateEnergy(ep, v[n]);
        ec = reading::AccumulateEnergy(ec, code[n]);
    }
    const Word16 kh = norm_l(eh);
    const Word16 kp = norm_l(ep);
    const Word16 ehNorm = extract_h(L_shl(eh, kh));
    const Word16 epNorm = extract_h(L_shl(ep, kp));
    const Word32 xp = reading::EnergyProduct(ehNorm, epNorm);
    const Word32 xc = reading::EnergyProduct(ehNorm, extract_h(ec));
    // Plain 32-bit arithmetic is exact here: |Log2Q16| < 2^21 and the shift counts are at most 62.
    const std::int32_t dp = (Log2Q16(xp) - 65536 * (kh + kp) + kPitchLevelOffset) >> 8;
    // ec was not normalised, so only kh is taken back out; >> 8 turns Q16 into Q8.
    const std::int32_t dc = (Log2Q16(xc) - 65536 * kh - kCodeLevelOffset) >> 8;
    return {dp, dc};
}

Energies NextEnergies(Energies past, bool badFrame, const std::int16_t gainRow[2]) {
    if (badFrame) {
        return {static_cast<std::int16_t>(std::max(0, past.pitch - kBadFrameEnergyDecay)),
                static_cast<std::int16_t>(std::max(0, past.code - kBadFrameEnergyDecay))};
    }
    // Half the energy's own past plus a quarter of the other's, less 768, floored at 0: past pitch
    // 2048 and code 1024 predict a pitch term of 512.
    const std::int32_t predPitch = std::max(0, 256 * past.pitch + 128 * past.code - kPredictionOffset);
    const std::int32_t predCode = std::max(0, 256 * past.code + 128 * past.pitch - kPredictionOffset);
    const std::int32_t pitch = std::min<std::int32_t>(gainRow[0] + (predPitch >> 9), kMaxPitchEnergy);
    const std::int32_t code = std::min<std::int32_t>(gainRow[1] + (predCode >> 9), kMaxCodeEnergy);
    return {static_cast<std::int16_t>(pitch), static_cast<std::int16_t>(code)};
}

// Scaling Q8 to Q15 by 64 instead of 128 halves the logarithm, because a gain is the square root
// of an energy ratio. A code energy 2560 above its level gives 2^5 = 32.
Gains ComputeGains(Energies energies, VectorLevels levels) {
    const std::int32_t pitch =
        std::min(Pow2Q15((energies.pitch - levels.pitch) * 64 + kPitchGainExponent), kMaxPitchGain);
    const std::int32_t code = Pow2Q15((energies.code - levels.code) * 64);
    return {pitch, code};
}

}  // namespace vostrel
