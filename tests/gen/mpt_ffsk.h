#pragma once
// MPT 1327 fast frequency-shift keying: 1200 bit/s, a 1 bit is a 1200 Hz tone and a 0 bit an
// 1800 Hz tone, phase-continuous across bit boundaries (one cycle, or one and a half, per bit). As
// the FM discriminator's output at 12,000 samples/s (the decoder's input), or frequency-modulated
// onto a complex-baseband carrier and written as an I/Q WAVE file at 1,024,000 samples/s.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/gen/baseband.h"

namespace gen {

inline constexpr double kMptBitRate = 1200.0;
inline constexpr double kMptMarkHz = 1200.0;   // bit 1
inline constexpr double kMptSpaceHz = 1800.0;  // bit 0
inline constexpr double kMptAudioRate = 12000.0;

struct MptFfskOptions {
    double sampleRate = kMptAudioRate;
    double amplitude = 1.0;
    double startPhase = 0.0;   // radians, of the first keyed sample
    double toneScale = 1.0;    // both tones scaled by this (1.01: 1 % high)
    double clockErrorPpm = 0.0;  // the bit rate's error, parts per million
    int leadSamples = 0;       // silence (plus noise) before the first bit
    int tailSamples = 0;       // and after the last
    double noiseRms = 0.0;     // white Gaussian noise added to every sample
    std::uint64_t noiseSeed = 1;
};

// The keyed audio of the bits.
std::vector<double> MptFfskAudio(const std::vector<int>& bits, const MptFfskOptions& options = {});

// The bits as FFSK on an FM carrier at offsetHz with peak deviation deviationHz, at sampleRate
// (complex baseband), with tailSeconds of unkeyed carrier at the end.
IqBuffer MptFfskBaseband(const std::vector<int>& bits, double sampleRate, double deviationHz, double offsetHz,
                         double amplitude, double tailSeconds = 0.0);

// Writes the baseband signal of the bits as a 16-bit I/Q WAVE file at 1,024,000 samples/s; false
// when the file cannot be written.
bool WriteMptWave(const std::string& path, const std::vector<int>& bits, double deviationHz, double offsetHz,
                  double amplitude, double tailSeconds = 0.0);

}  // namespace gen
