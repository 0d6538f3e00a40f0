#pragma once
// pi/4-shifted differential QPSK as the TETRA downlink sends it: each dibit (first bit, second bit)
// turns the phase by 00 -> +pi/4, 01 -> +3pi/4, 10 -> -pi/4, 11 -> -3pi/4; the symbols
// (18,000 per second) are shaped by a root-raised-cosine pulse of roll-off 0.35 and evaluated at the
// output sample times (1,024,000 samples/s by default, a rate that is not a multiple of the symbol
// rate), then moved by the channel and carrier offsets, with a symbol-clock error and white noise.

#include <complex>
#include <random>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/gen/tetra_pdu.h"

namespace gen {

struct TetraModulatorConfig {
    double sampleRate = 1024000.0;
    double symbolRate = 18000.0;
    double rollOff = 0.35;
    int spanSymbols = 8;          // the pulse is truncated to +-spanSymbols symbol periods
    double amplitude = 0.5;       // rms of the signal (the pulse has unit energy per symbol period)
    double channelOffsetHz = 0.0; // where the channel sits in the baseband
    double carrierOffsetHz = 0.0; // the transmitter's carrier error, added to the channel offset
    double carrierDriftHzPerSecond = 0.0;  // the carrier error changes linearly from carrierOffsetHz
    double clockErrorPpm = 0.0;   // symbol clock runs at symbolRate * (1 + ppm 1e-6)
    double leadSeconds = 0.0;     // silence (noise only) before the first symbol
    double tailSeconds = 0.0;     // after the last symbol's centre
    double noiseRms = 0.0;        // per component (I and Q), white Gaussian
    std::uint64_t seed = 1;
};

// The constellation points S(k), k = 0..bits/2: S(0) = 1, S(k) = S(k-1) exp(j dphi(dibit k)).
// A trailing odd bit is ignored.
std::vector<std::complex<double>> TetraPi4Symbols(const TetraBits& bits);

// The root-raised-cosine pulse at t symbol periods (unit energy over one symbol period: the
// integral of g^2 dt is T, so g(0) = 1 - beta + 4 beta / pi).
double TetraRrcPulse(double t, double rollOff);

// Streaming form for long signals: the same samples as TetraModulate, produced in pieces.
class TetraModulator {
public:
    TetraModulator(const TetraBits& bits, const TetraModulatorConfig& config);
    // Total number of samples of the signal.
    std::size_t TotalSamples() const { return total_; }
    // The next min(count, remaining) samples; empty at the end.
    std::vector<std::complex<double>> Next(std::size_t count);

private:
    TetraModulatorConfig config_;
    std::vector<std::complex<double>> symbols_;
    std::vector<double> table_;
    double rate_ = 0.0;
    double shift_ = 0.0;
    double drift_ = 0.0;  // phase curvature, rad per sample^2
    std::complex<double> rotation_{1.0, 0.0};  // carrier phasor of the next sample
    std::complex<double> step_{1.0, 0.0};      // its step to the sample after
    std::complex<double> stepStep_{1.0, 0.0};  // the step's own change (drift)
    std::size_t total_ = 0;
    std::size_t next_ = 0;
    std::mt19937_64 rng_;
    std::normal_distribution<double> noise_{0.0, 1.0};
};

// Complex baseband of the bits. Symbol k (k = 0..bits/2) has its pulse centre at
// leadSeconds + k / (symbolRate (1 + ppm 1e-6)).
std::vector<std::complex<double>> TetraModulate(const TetraBits& bits, const TetraModulatorConfig& config);

// Noise rms per component that gives Eb/N0 (dB) for a signal of rms amplitude: N0 = 2 sigma^2 / fs,
// Eb = amplitude^2 / (2 symbolRate).
double TetraNoiseRmsForEbN0(double amplitude, double ebN0Db, double sampleRate, double symbolRate);

// An I/Q WAVE file (8 or 16 bits per sample) of the baseband, as the file source reads it.
bool TetraWriteIqWave(const std::string& path, const std::vector<std::complex<double>>& iq, int sampleRate,
                      int bitsPerSample);

}  // namespace gen
