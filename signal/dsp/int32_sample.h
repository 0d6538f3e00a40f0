#pragma once
// The one conversion of a scaled sample to a 32-bit integer, shared by every path that hands
// integers on: truncation toward zero, NaN as 0, and values beyond the int32 range held at its ends
// (so the conversion is defined for any input).

#include <cstdint>
#include <limits>

inline std::int32_t TruncToInt32(double x) {
    constexpr double kLow = static_cast<double>(std::numeric_limits<std::int32_t>::min());  // -2^31, exact
    constexpr double kHigh = -kLow;                                                         // 2^31, exact
    // Inside [-2^31, 2^31) the cast truncates toward zero to a value in range; NaN fails both tests.
    if (x >= kLow && x < kHigh) return static_cast<std::int32_t>(x);
    if (x != x) return 0;
    return x > 0.0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}
