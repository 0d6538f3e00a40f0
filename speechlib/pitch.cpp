/*
 * Turns lag indexes into lags in thirds of a sample and builds the adaptive codebook vector by
 * reading the excitation that far back. DecodeFirstLag needs only its index, while
 * DecodeLagDifference counts from the window that LagWindowStart places around a given lag.
 */
#include "speechlib/pitch.h"

#include "speechlib/basic_ops.h"
#include "speechlib/decoder_state.h"
#include "speechlib/operator_readings.h"

namespace vostrel {
namespace {

constexpr int kOneThirdQ15 = 10923;     // 1/3, so (x * 10923) >> 15 divides by 3
constexpr int kDirectLagIndex = 197;    // first-subframe indexes from here code integer lags
constexpr int kDirectLagOffset = 112;
constexpr int kMinLag = 20;
constexpr int kMaxLag = 143;
constexpr int kWindowAbove = 9;         // a difference window spans [start, start + 9]

}  // namespace

const std::int16_t kInterpolationFilter[kInterpolationTaps] = {
    -47,  59,    -84,  125,   -183, 263,  -366, 500,  -672, 893,  -1185,
    1587, -2182, 3179, -5287, 13496, 27072, -6669, 3688, -2452, 1758, -1304,
    981,  -739,  553,  -407,  294,  -207, 142,  -96,  66,   -49};

// Thirds run from 19 1/3 (index 0) to 84 2/3 (index 196: t0 85, fraction -1); index 197 carries on
// at 85.
PitchLag DecodeFirstLag(int index) {
    if (index >= kDirectLagIndex) {
        return {index - kDirectLagOffset, 0};
    }
    const int t0 = (((index + 2) * kOneThirdQ15) >> 15) + 19;
    return {t0, index - 3 * t0 + 58};
}

int LagWindowStart(int t0) {
    int start = t0 - 5;
    if (start < kMinLag) {
        start = kMinLag;
    }
    // Near the top the whole window slides down: t0 143 starts it at 134, not 138.
    if (start + kWindowAbove > kMaxLag) {
        start = kMaxLag - kWindowAbove;
    }
    return start;
}

// Indexes 0 to 31 reach from windowStart - 2/3 to windowStart + 9 2/3; index 2 is windowStart
// itself.
PitchLag DecodeLagDifference(int index, int windowStart) {
    const int i = (((index + 2) * kOneThirdQ15) >> 15) - 1;
    return {windowStart + i, index - 2 - 3 * i};
}

void AdaptiveCodebook(std::int16_t* excitation, int at, PitchLag lag) {
    using namespace basop;
    std::int16_t* v = excitation + at;
    if (lag.fraction == 0) {
        for (int n = 0; n < kSubframeLength; ++n) {
            v[n] = v[n - lag.t0];
        }
        return;
    }
    // +1/3: taps F+[k] on exc[n - t0 - 16 + k]; -1/3: the reversed taps on exc[n - t0 - 15 + k].
    const bool plus = lag.fraction > 0;
    // Either way the largest tap, 27072, falls on v[n - t0].
    const int first = plus ? -lag.t0 - 16 : -lag.t0 - 15;
    Word16 taps[kInterpolationTaps];
    for (int k = 0; k < kInterpolationTaps; ++k) {
        taps[k] = plus ? kInterpolationFilter[k] : kInterpolationFilter[kInterpolationTaps - 1 - k];
    }
    // Ascending order matters: at the shortest lag, 19 1/3, the newest sample read is v[n - 4],
    // which must already be written.
    for (int n = 0; n < kSubframeLength; ++n) {
        Word32 acc = 0;
        for (int k = 0; k < kInterpolationTaps; ++k) {
            acc = reading::AccumulateDoubled(acc, taps[k], v[n + first + k]);
        }
        v[n] = round(acc);
    }
}

}  // namespace vostrel
