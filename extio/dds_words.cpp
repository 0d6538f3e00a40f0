#include "extio/dds_words.h"

#include <cmath>

namespace extio {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

uint32_t DdsTuningWord(double hz) {
  const long double steps = std::trunc(static_cast<long double>(hz) / kDdsLoDivider *
                                        static_cast<long double>(1u << kTuningWordBits) / kDdsReferenceClockHz);
  // Checked on the floating value: converting an out-of-range value to an integer is undefined.
  if (!(steps >= 0.0L) || steps > static_cast<long double>(kTuningWordMax)) {
    return kTuningWordMax;
  }
  return static_cast<uint32_t>(steps);
}

uint16_t DdsPhaseWord(double radians) {
  // In double, with the double value of pi that callers use, so that a full turn of 2 pi gives
  // exactly 4096 and wraps to 0.
  const double truncated = std::trunc(radians / (2.0 * kPi) * kPhaseSteps);
  if (!(truncated >= 0.0) || truncated > static_cast<double>(kPhaseSteps - 1)) {
    return 0;
  }
  return static_cast<uint16_t>(truncated);
}

DdsWordPair DdsFrequencyWords(uint16_t address, uint32_t tuningWord) {
  const auto low = static_cast<uint16_t>(tuningWord & kHalfWordMask);
  const auto high = static_cast<uint16_t>((tuningWord >> 14) & kHalfWordMask);
  return {static_cast<uint16_t>(address | low), static_cast<uint16_t>(address | high)};
}

}  // namespace extio
