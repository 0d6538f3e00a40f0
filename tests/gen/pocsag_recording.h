#pragma once
// A POCSAG recording with a transmission at each of the three bit rates in turn, each with its own
// pages, for runs of the whole program: as I/Q at 1,024,000 samples/s (the file source) and as
// sound-card audio at 48,000 samples/s. Each transmission has a stretch of plain carrier before and
// after it, so the receiver's filters settle and the slicer returns to idle in between.

#include <string>
#include <vector>

#include "tests/gen/baseband.h"
#include "tests/gen/pocsag_encoder.h"

namespace gen {

struct PocsagTransmission {
    double bitRate = 1200.0;
    std::vector<PocsagPage> pages;
};

// 512, 1200 and 2400 bit/s, in that order: each a numeric page to RIC 1234567 with function bits 3
// and a text page to RIC 100 x rate with function bits 1.
std::vector<PocsagTransmission> PocsagThreeRateTransmissions();
// The same rates with one page each: the numeric page at 512 bit/s and the text pages at 1200 and
// 2400 bit/s.
std::vector<PocsagTransmission> PocsagOnePagePerRate();

// The carrier stretch around each transmission (s).
inline constexpr double kPocsagGapSeconds = 0.3;

// The transmissions in M.584 keying, one after another, as complex baseband at 0 Hz.
IqBuffer PocsagRecordingIq(const std::vector<PocsagTransmission>& transmissions, double sampleRate = kTestSampleRate,
                           double noiseRms = 0.01);
// The same as a receiver's discriminator audio at 48 kHz (higher frequency positive, level 0.5 at
// the full deviation).
std::vector<float> PocsagRecordingAudio(const std::vector<PocsagTransmission>& transmissions);

}  // namespace gen
