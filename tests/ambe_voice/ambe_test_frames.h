#pragma once
// Voice frames built for the tests straight from the frame-bit convention (the 49 parameter bits
// u0 u1 u2 u3, row 0 the extended Golay(24,12) word of u0, row 1 the Golay(23,12) word of u1 under
// the mask seeded by u0, rows 2 and 3 plain), without any of the voice layer's code.

#include <array>
#include <cstdint>
#include <random>

namespace ambetest {

using Frame = std::array<std::array<char, 24>, 4>;
using Params = std::array<char, 49>;

// The systematic Golay(23,12) word of 12 data bits, encoded the way a shift-register encoder
// does it: data bits enter most significant first, the 11-stage register divides by
// g(x) = x^11 + x^10 + x^6 + x^5 + x^4 + x^2 + 1 and ends holding the check bits.
std::uint32_t Golay23(std::uint32_t data12);
// (c23 << 1) | the bit that makes the weight of the 24 bits even.
std::uint32_t Golay24(std::uint32_t data12);
// Row 1's scrambling mask for the data bits u0 of row 0 (bit j for column j).
std::uint32_t Row1Mask(std::uint32_t u0);

// Field k (0 to 3: u0, u1, u2, u3) of the parameter bits, read most significant bit first.
std::uint32_t Field(const Params& params, int k);
Params ParamsFromFields(std::uint32_t u0, std::uint32_t u1, std::uint32_t u2, std::uint32_t u3);
Params RandomParams(std::mt19937& rng);

Frame FrameOf(const Params& params);
void ToArray(const Frame& frame, char out[4][24]);
Frame FromArray(const char frame[4][24]);

}  // namespace ambetest
