#pragma once
// Complex-baseband test signals written from the public definitions of the modulations: AM and FM
// tones, NRZ 2-FSK, four-level FSK with root-raised-cosine frequency shaping, FFSK and MSK audio
// tones, GMSK; with carrier offset, clock error and seedable white noise. Samples are complex
// doubles in memory; SplitBlock makes the I-then-Q blocks the front ends take, and ToComplexFloat
// feeds WriteIqWave (iq_wave.h) for I/Q WAVE files.

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen {

using IqBuffer = std::vector<std::complex<double>>;

// The standard rate of the test files and the front-end tests (samples/s).
inline constexpr double kTestSampleRate = 1024000.0;

// ---- Building blocks ---------------------------------------------------------------------------

// x[n] = amplitude * exp(j * (2 pi * integral of freqHz + phase0)): FM of an instantaneous-frequency
// trajectory (Hz, one value per sample; the first sample has phase phase0).
IqBuffer FmModulate(const std::vector<double>& freqHz, double sampleRate, double amplitude, double phase0 = 0.0);
// x[n] = amplitude * (1 + depth * audio[n]): double-sideband AM with full carrier, at 0 Hz.
IqBuffer AmModulate(const std::vector<double>& audio, double depth, double amplitude);
// Multiplies by exp(j 2 pi offsetHz n / fs): moves the signal to offsetHz.
void FrequencyShift(IqBuffer& x, double offsetHz, double sampleRate);
// Adds complex white Gaussian noise of rmsPerComponent on I and on Q, reproducible from seed.
void AddWhiteNoise(IqBuffer& x, double rmsPerComponent, std::uint64_t seed);
// Uniform random bits / four-level symbols (-3, -1, +1, +3), reproducible from seed.
std::vector<int> RandomBits(std::size_t count, std::uint64_t seed);
std::vector<int> RandomQuaternary(std::size_t count, std::uint64_t seed);

// Symbol timing shared by the keyed modulations: the symbol clock runs at
// symbolRate * (1 + clockErrorPpm * 1e-6); symbol k starts at k / that rate (after startDelay s).
struct SymbolClock {
    double symbolRate = 0.0;
    double clockErrorPpm = 0.0;
    double startDelaySeconds = 0.0;
};
// Samples that hold `symbols` whole symbols plus tail seconds.
std::size_t SamplesFor(std::size_t symbols, const SymbolClock& clock, double sampleRate, double tailSeconds = 0.0);

// Instantaneous-frequency trajectories (Hz per sample), `count` samples long.
// NRZ: level * hzPerUnit held for each symbol (0 before the first and after the last).
std::vector<double> NrzFrequency(const std::vector<int>& levels, const SymbolClock& clock, double hzPerUnit,
                                 double sampleRate, std::size_t count);
// Root-raised-cosine shaped levels (roll-off alpha, unit DC gain so a run of one level settles at
// level * hzPerUnit), truncated to +-spanSymbols around each symbol centre.
std::vector<double> RrcFrequency(const std::vector<int>& levels, const SymbolClock& clock, double hzPerUnit,
                                 double rollOff, double sampleRate, std::size_t count, int spanSymbols = 8);
// Gaussian-filtered NRZ levels (bandwidth-time product bt), the GMSK frequency pulse.
std::vector<double> GaussianFrequency(const std::vector<int>& levels, const SymbolClock& clock, double hzPerUnit,
                                      double bt, double sampleRate, std::size_t count);
// Phase-continuous tone keying: audio cos(phase), the tone for bit 1 is markHz, for bit 0 spaceHz.
std::vector<double> ToneKeyedAudio(const std::vector<int>& bits, const SymbolClock& clock, double markHz,
                                   double spaceHz, double sampleRate, std::size_t count);

// ---- Signals -------------------------------------------------------------------------------------

// AM: carrier at offsetHz, modulated by a cosine tone of toneHz at depth.
IqBuffer AmTone(double sampleRate, std::size_t count, double offsetHz, double toneHz, double depth, double amplitude);
// FM: carrier at offsetHz, frequency deviation deviationHz * cos(2 pi toneHz t).
IqBuffer FmTone(double sampleRate, std::size_t count, double offsetHz, double toneHz, double deviationHz,
                double amplitude);
// Unmodulated carrier at offsetHz.
IqBuffer Carrier(double sampleRate, std::size_t count, double offsetHz, double amplitude);

// NRZ 2-FSK (POCSAG: 512/1200/2400 bit/s, +-4.5 kHz): bit 1 -> +deviationHz, bit 0 -> -deviationHz.
// Pass a negative deviation for the opposite keying.
IqBuffer Fsk2(const std::vector<int>& bits, const SymbolClock& clock, double deviationHz, double sampleRate,
              double offsetHz, double amplitude, double tailSeconds = 0.0);
// Four-level FSK (DMR: 4800 symbol/s, 648 Hz per unit, roll-off 0.2; dPMR/NXDN48: 2400, 350 Hz):
// symbols -3, -1, +1, +3, RRC-shaped frequency.
IqBuffer Fsk4(const std::vector<int>& symbols, const SymbolClock& clock, double hzPerUnit, double rollOff,
              double sampleRate, double offsetHz, double amplitude, double tailSeconds = 0.0);
// FFSK (MPT 1327: 1200 bit/s, 1200 Hz for bit 1, 1800 Hz for bit 0) as audio on an FM carrier with
// peak deviation deviationHz.
IqBuffer FfskFm(const std::vector<int>& bits, const SymbolClock& clock, double markHz, double spaceHz,
                double deviationHz, double sampleRate, double offsetHz, double amplitude, double tailSeconds = 0.0);
// MSK audio tones (ACARS: 2400 bit/s, 1200 Hz and 2400 Hz) on an AM carrier at depth.
IqBuffer MskAm(const std::vector<int>& bits, const SymbolClock& clock, double markHz, double spaceHz, double depth,
               double sampleRate, double offsetHz, double amplitude, double tailSeconds = 0.0);
// GMSK (AIS: 9600 bit/s, BT 0.4, modulation index 0.5 so +-2400 Hz): bit 1 -> +, bit 0 -> -.
IqBuffer Gmsk(const std::vector<int>& bits, const SymbolClock& clock, double bt, double sampleRate, double offsetHz,
              double amplitude, double tailSeconds = 0.0);

// ---- Formats -------------------------------------------------------------------------------------

// One front-end block: count I values then count Q values from x[start...], zeros past the end.
std::vector<double> SplitBlock(const IqBuffer& x, std::size_t start, std::size_t count = 16384);
std::vector<std::complex<float>> ToComplexFloat(const IqBuffer& x);

}  // namespace gen
