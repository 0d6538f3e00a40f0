// Frame building for the speech decoder tests: a packer written from the frame layout (23 fields,
// most significant bit first, after the bad-frame word) and a few frame sequences.
#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace speech_test {

inline constexpr int kWidths[23] = {8, 9, 9, 8, 14, 1, 1, 6, 5, 14, 1, 1, 6,
                                    5, 14, 1, 1, 6, 5, 14, 1, 1, 6};

using Frame = std::array<std::int16_t, 138>;
using Params = std::array<std::int16_t, 23>;

inline Frame Pack(const Params& p, std::int16_t badFlag = 0) {
    Frame f{};
    f[0] = badFlag;
    int w = 1;
    for (int i = 0; i < 23; ++i) {
        for (int b = kWidths[i] - 1; b >= 0; --b) {
            f[w++] = static_cast<std::int16_t>((p[i] >> b) & 1);
        }
    }
    return f;
}

inline Params RandomParams(std::mt19937& rng) {
    Params p{};
    for (int i = 0; i < 23; ++i) {
        p[i] = static_cast<std::int16_t>(rng() & ((1u << kWidths[i]) - 1));
    }
    return p;
}

// Parameters that hold one integer pitch lag t0 (20..143) over the whole frame: the first-subframe
// index that codes t0 with fraction 0 (3 t0 - 58 below 85, t0 + 112 from 85 on), and for the later
// subframes the difference index that lands on t0 within the window [W - 1, W + 10] that follows
// from t0 (W = t0 - 5, at least 20, at most 134). The pulse positions stay random, so the code
// vector has no period of its own.
inline Params ConstantLagParams(int t0, int gainIndex, std::mt19937& rng) {
    Params p = RandomParams(rng);
    p[3] = static_cast<std::int16_t>(t0 >= 85 ? t0 + 112 : 3 * t0 - 58);
    p[7] = static_cast<std::int16_t>(gainIndex);
    int window = t0 - 5 < 20 ? 20 : t0 - 5;
    if (window + 9 > 143) window = 134;
    for (int s = 1; s < 4; ++s) {
        p[8 + 5 * (s - 1)] = static_cast<std::int16_t>(3 * (t0 - window) + 2);
        p[12 + 5 * (s - 1)] = static_cast<std::int16_t>(gainIndex);
    }
    return p;
}

}  // namespace speech_test
