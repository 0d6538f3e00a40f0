/*
 * Finds a frequency's filter number by scanning the band table in order.
 */
#include "extio/band_filters.h"

namespace extio {

uint8_t DssFilterForFrequency(double hz) {
  for (const BandFilter& filter : kBandFilters) {
    if (filter.number < 0) {
      break;
    }
    // At 1200000 Hz the first band fails and the second gives 3.
    if (static_cast<double>(filter.lowHz) <= hz && hz < static_cast<double>(filter.highHz)) {
      return static_cast<uint8_t>(filter.number);
    }
  }
  return kFilterBypass;
}

}  // namespace extio
