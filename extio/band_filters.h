#pragma once
// The receiver's band filters. A filter number is what the three filter pins carry; the control
// panel's filter list uses the same numbers as item indexes.

#include <cstdint>

namespace extio {

constexpr uint8_t kFilterNotConnected = 2;
constexpr uint8_t kFilterBypass = 7;  // no filter
constexpr uint8_t kFilterNumberMask = 7;

struct BandFilter {
  int number;      // -1 ends the table
  int32_t lowHz;   // inclusive
  int32_t highHz;  // exclusive
};

// Searched in this order; the first band that holds the frequency wins. The bands are 0.5 to 1.2,
// 1.2 to 5.5, 5.5 to 10.5, 10.5 to 18.5, 18.5 to 30 and 30 to 70 MHz, kept in whole hertz so that
// the comparison is exact on every floating-point unit (a product hz x 1e-6 lands on either side
// of a boundary depending on whether the unit keeps excess precision).
inline constexpr BandFilter kBandFilters[] = {
    {1, 500000, 1200000},    {3, 1200000, 5500000},   {4, 5500000, 10500000},
    {6, 10500000, 18500000}, {0, 18500000, 30000000}, {5, 30000000, 70000000},
    {-1, 0, 0},
};

// The filter for a local-oscillator frequency in Hz; the bypass when no band holds it.
uint8_t DssFilterForFrequency(double hz);

}  // namespace extio
