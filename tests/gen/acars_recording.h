#pragma once
// An I/Q WAVE recording of ACARS traffic as the program's file source plays it: 16-bit I/Q at
// 1,024,000 samples/s, each transmission on its own keyed AM carrier a few hundred hertz off the
// tuned frequency (as real ground stations and aircraft are), with quiet noise between them.

#include <string>
#include <vector>

#include "tests/gen/acars_signal.h"

namespace gen {

struct AcarsTransmission {
    AcarsFrame frame;
    double carrierOffsetHz = 0.0;  // from the tuned frequency
};

// The file's I/Q: for each transmission in turn, a gap of noise, then the carrier keyed for the
// transmission's pre-key, bytes and a short tail; the whole padded with noise to totalSamples.
IqBuffer AcarsTraffic(const std::vector<AcarsTransmission>& transmissions, double sampleRate, std::size_t totalSamples,
                      double noiseRms = 0.005, std::uint64_t seed = 1);

// Three transmissions for runs of the whole program: a downlink (mode 2, N12345, label H1, block
// id 1, NAK, message M01A, flight AB1234, "HELLO") 400 Hz above the tuned frequency; an uplink
// (G-ABCD, label Q1, block id A, the Q1 times of EGLL and KJFK) 300 Hz below; a downlink that
// acknowledges 'A' (mode E, D-AIBC, label 15, block id 2, F52A, LH0400, "FST01EGLLKJFK") 150 Hz above.
std::vector<AcarsTransmission> AcarsSampleTraffic();

// Samples of a recording that holds AcarsSampleTraffic once: 32 blocks of 32,768.
inline constexpr std::size_t kAcarsSampleTrafficSamples = 32 * 32768;

// Writes AcarsTraffic at 1,024,000 samples/s, 16 bits, as a WAVE file; false when it cannot.
bool WriteAcarsRecording(const std::string& path, const std::vector<AcarsTransmission>& transmissions,
                         std::size_t totalSamples);

}  // namespace gen
