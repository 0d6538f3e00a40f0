#pragma once
// POCSAG as a receiver sees it: NRZ 2-FSK at +-4.5 kHz (ITU-R M.584-2 Annex 1: binary 1 is the lower
// frequency, binary 0 the higher), at 512, 1200 or 2400 bit/s. Three forms: the FM discriminator's
// output at 48,000 samples/s as the POCSAG front end hands it to ring 3 (the negated phase step in
// radians per sample), the audio of a receiver's discriminator as a sound card captures it, and
// complex baseband for I/Q WAVE files at 1,024,000 samples/s.

#include <cstdint>
#include <vector>

#include "tests/gen/baseband.h"

namespace gen {

inline constexpr double kPocsagDeviationHz = 4500.0;
inline constexpr double kPocsagAudioRate = 48000.0;

struct PocsagKeying {
    double bitRate = 1200.0;
    bool inverted = false;         // binary 1 on the higher frequency instead
    double clockErrorPpm = 0.0;
    double leadSeconds = 0.05;     // unmodulated carrier before the first bit
    double tailSeconds = 0.05;     // and after the last
    double noiseHz = 0.0;          // rms (Hz) of white noise added to the frequency before the smoothing
    std::uint64_t seed = 1;
};

// The instantaneous frequency (Hz) at sampleRate: NRZ levels smoothed by a moving average of a
// quarter bit, so that each transition takes a finite time as after a channel filter.
std::vector<double> PocsagFrequency(const std::vector<int>& bits, const PocsagKeying& keying, double sampleRate);

// Ring-3 values at 48 kHz: -(2 pi f / 48000) per sample, as CPocsagFrontEnd writes them.
std::vector<double> PocsagDiscriminator(const std::vector<int>& bits, const PocsagKeying& keying);
// Sound-card samples at 48 kHz: level * f / 4500, so the higher frequency is positive.
std::vector<float> PocsagAudio(const std::vector<int>& bits, const PocsagKeying& keying, double level = 0.5);
// Complex baseband at sampleRate, FM of the keyed frequency, carrier at offsetHz; noiseRms is added
// on I and on Q (after the frequency noise of the keying).
IqBuffer PocsagBaseband(const std::vector<int>& bits, const PocsagKeying& keying, double sampleRate = kTestSampleRate,
                        double amplitude = 0.5, double offsetHz = 0.0, double noiseRms = 0.0);

}  // namespace gen
