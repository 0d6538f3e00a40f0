#include "modesdemod/chip_paths.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "modesdemod/frame_decoder.h"

namespace plovenix {
namespace {

// The window moves back to the ring's start once its start reaches 3 windows (row 3 x 240 of
// every phase).
constexpr int kMoveAtRow = (kRingWindows - 1) * kWindowChips;

// Preamble pulses sit in chips 0, 2, 7 and 9 (0, 1.0, 3.5 and 4.5 us); the other twelve chips
// must all hold less energy than the weakest pulse.
inline bool PreambleHit(const std::int64_t* c) {
    const std::int64_t weakestPulse = std::min(std::min(c[0], c[2]), std::min(c[7], c[9]));
    const std::int64_t loudestGap =
        std::max(std::max(std::max(std::max(c[1], c[3]), std::max(c[4], c[5])),
                          std::max(std::max(c[6], c[8]), std::max(c[10], c[11]))),
                 std::max(std::max(c[12], c[13]), std::max(c[14], c[15])));
    return loudestGap < weakestPulse;
}

// The 16 preamble chips as 64-bit running sums. bounds[j] is the square at window offset j n, so
// chip k += bounds[k + 1] - bounds[k] keeps chip k the energy of window offsets k n + 1 to
// (k + 1) n. Each difference of two squares fits 32 bits.
struct ScalarChips {
    std::int64_t c[kPreambleChips];

    void Load(const std::int64_t* chips) { std::memcpy(c, chips, sizeof c); }
    void Store(std::int64_t* chips) const { std::memcpy(chips, c, sizeof c); }

    template <std::size_t... K>
    void UpdateFixed(const std::int32_t* bounds, std::index_sequence<K...>) {
        ((c[K] += bounds[K + 1] - bounds[K]), ...);
    }
    void Update(const std::int32_t* bounds) { UpdateFixed(bounds, std::make_index_sequence<kPreambleChips>{}); }
    void UpdateLooping(const std::int32_t* bounds) {
        for (int k = 0; k < kPreambleChips; ++k) c[k] += bounds[k + 1] - bounds[k];
    }
    bool Hit() const { return PreambleHit(c); }
};

#if defined(__SSE2__)
// The same running sums, two chips per register, held as doubles: every chip is an integer below
// 2^53 (n x 2^30 with n < 2^23), so each sum and comparison is exact and equals the 64-bit one.
struct VectorChips {
    __m128d v[kPreambleChips / 2];  // v[i] = chips 2 i and 2 i + 1

    void Load(const std::int64_t* chips) {
        for (int i = 0; i < kPreambleChips / 2; ++i) {
            v[i] = _mm_set_pd(static_cast<double>(chips[2 * i + 1]), static_cast<double>(chips[2 * i]));
        }
    }
    void Store(std::int64_t* chips) const {
        for (int i = 0; i < kPreambleChips / 2; ++i) {
            chips[2 * i] = static_cast<std::int64_t>(_mm_cvtsd_f64(v[i]));
            chips[2 * i + 1] = static_cast<std::int64_t>(_mm_cvtsd_f64(_mm_unpackhi_pd(v[i], v[i])));
        }
    }
    void Update(const std::int32_t* bounds) {
        for (int g = 0; g < kPreambleChips / 4; ++g) {
            const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bounds + 4 * g));
            const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bounds + 4 * g + 1));
            const __m128i d = _mm_sub_epi32(upper, lower);
            v[2 * g] = _mm_add_pd(v[2 * g], _mm_cvtepi32_pd(d));
            v[2 * g + 1] = _mm_add_pd(v[2 * g + 1], _mm_cvtepi32_pd(_mm_shuffle_epi32(d, 0xEE)));
        }
    }
    bool Hit() const {
        // Gaps: chips 4, 5, 10 to 15 pairwise, then 1, 3, 6 and 8; pulses: 0, 2, 7 and 9.
        __m128d gaps = _mm_max_pd(_mm_max_pd(v[2], v[5]), _mm_max_pd(v[6], v[7]));
        gaps = _mm_max_pd(gaps, _mm_max_pd(_mm_unpackhi_pd(v[0], v[1]), _mm_unpacklo_pd(v[3], v[4])));
        const __m128d pulses = _mm_min_pd(_mm_unpacklo_pd(v[0], v[1]), _mm_unpackhi_pd(v[3], v[4]));
        const __m128d loudestGap = _mm_max_sd(gaps, _mm_unpackhi_pd(gaps, gaps));
        const __m128d weakestPulse = _mm_min_sd(pulses, _mm_unpackhi_pd(pulses, pulses));
        return _mm_comilt_sd(loudestGap, weakestPulse) != 0;
    }
};
using FixedChips = VectorChips;
#else
using FixedChips = ScalarChips;
#endif

// Data chip k = the squares at window offsets 16 n + k n + 1 to 16 n + (k + 1) n. Offset 16 n + j
// of the window starting at (row, phase) lies in phase (phase + j) mod n, row row + 16 + the
// carry, so each j adds one contiguous run of 224 squares.
inline void AddDataRun(std::int64_t* data, const std::int32_t* ring, int n, int row, int phase, int j) {
    int p = phase + j;
    int carry = 0;
    if (p >= n) {
        p -= n;
        carry = 1;
    }
    const std::int32_t* run = ring + static_cast<std::ptrdiff_t>(p) * kRingRows + row + kPreambleChips + carry;
    for (int k = 0; k < kDataChips; ++k) data[k] += run[k];
}

template <int N, std::size_t... J>
inline void DataChipsFixed(std::int64_t* data, const std::int32_t* ring, int row, int phase, std::index_sequence<J...>) {
    std::fill(data, data + kDataChips, 0);
    (AddDataRun(data, ring, N, row, phase, static_cast<int>(J) + 1), ...);
}

void DataChipsLooping(std::int64_t* data, const std::int32_t* ring, int n, int row, int phase) {
    std::fill(data, data + kDataChips, 0);
    for (int j = 1; j <= n; ++j) AddDataRun(data, ring, n, row, phase, j);
}

// N > 0: n is N and every chip sum is written out; N == 0: n comes from the state.
template <int N, class Chips>
void Run(plovenix_state* state, const std::int16_t* samples, int count) {
    if (count <= 0) return;
    const int n = N > 0 ? N : state->n;
    std::int32_t* const ring = state->ring;
    int phase = state->position % n;
    int row = state->position / n;
    Chips chips;
    chips.Load(state->chips);
    for (int i = 0; i < count; ++i) {
        const std::int32_t x = samples[i];
        std::int32_t* const bounds = ring + static_cast<std::ptrdiff_t>(phase) * kRingRows + row;
        bounds[kWindowChips] = x * x;  // window offset 240 n: the newest sample, at most 2^30
        if constexpr (N > 0) {
            chips.Update(bounds);
        } else {
            chips.UpdateLooping(bounds);
        }
        if (chips.Hit()) [[unlikely]] {
            if constexpr (N > 0) {
                DataChipsFixed<N>(state->chips + kPreambleChips, ring, row, phase, std::make_index_sequence<N>{});
            } else {
                DataChipsLooping(state->chips + kPreambleChips, ring, n, row, phase);
            }
            DecodeFrame(state, state->consumed + i);
        }
        if (++phase == n) {
            phase = 0;
            if (++row == kMoveAtRow) {
                // The next window needs the squares of the last window; they become the first.
                for (int p = 0; p < n; ++p) {
                    std::int32_t* phaseRow = ring + static_cast<std::ptrdiff_t>(p) * kRingRows;
                    std::memcpy(phaseRow, phaseRow + kMoveAtRow, kWindowChips * sizeof(std::int32_t));
                }
                row = 0;
            }
        }
    }
    state->position = row * n + phase;
    chips.Store(state->chips);
    state->consumed += count;
}

}  // namespace

template <int N>
void ProcessUnrolled(plovenix_state* state, const std::int16_t* samples, int count) {
    Run<N, FixedChips>(state, samples, count);
}

template void ProcessUnrolled<6>(plovenix_state*, const std::int16_t*, int);
template void ProcessUnrolled<10>(plovenix_state*, const std::int16_t*, int);
template void ProcessUnrolled<12>(plovenix_state*, const std::int16_t*, int);

void ProcessGeneric(plovenix_state* state, const std::int16_t* samples, int count) {
    Run<0, ScalarChips>(state, samples, count);
}

void ProcessSamples(plovenix_state* state, const std::int16_t* samples, int count) {
    switch (state->n) {
        case 6: ProcessUnrolled<6>(state, samples, count); break;
        case 10: ProcessUnrolled<10>(state, samples, count); break;
        case 12: ProcessUnrolled<12>(state, samples, count); break;
        default: ProcessGeneric(state, samples, count); break;
    }
}

}  // namespace plovenix
