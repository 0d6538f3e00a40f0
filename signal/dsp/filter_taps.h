#pragma once
// Linear-phase FIR design by frequency sampling, windowed with a 4-term Blackman-Harris window, and
// CFilterTaps, the channel filter of a front end or demodulator designed from its DemodParams.

#include "signal/core/demod_params.h"

// Every design makes this many taps; the filter is symmetric with a delay of (kFirTaps - 1) / 2.
inline constexpr int kFirTaps = 257;
inline constexpr int kFirDelay = (kFirTaps - 1) / 2;

// Writes the kFirTaps values of the 4-term Blackman-Harris window (period kFirTaps - 1) to out.
void blackman_harris_window(double* out);

// Designs kFirTaps taps into out from a piecewise-linear magnitude given at `points` break points.
// Frequencies are normalised to the Nyquist frequency (1.0), ascending from 0.0 to 1.0; gains are
// integer magnitudes. Break points outside [0, 1] are clamped to it, so no input can write outside
// the design grid. Returns 1 on success; 0 (out not valid) when an argument is unusable (null
// arrays, fewer than 2 points, a frequency that is not finite) or the transform cannot be made.
int design_fir_frequency_sampling(const double* freq, const int* gain, int points, double* out);

// The fixed-shape low-pass of a front end's second stage at stage rate rateHz for bandwidth
// bandwidthHz: passband to bandwidthHz / 2, then a 500 Hz transition to zero. Same result codes.
int design_second_stage_lowpass(double bandwidthHz, double rateHz, double* out);

// The channel filter's taps. Owned by one front end or demodulator; no virtual operations.
class CFilterTaps {
public:
    CFilterTaps() = default;
    ~CFilterTaps() { Release(); }
    CFilterTaps(const CFilterTaps&) = delete;
    CFilterTaps& operator=(const CFilterTaps&) = delete;

    // Replaces any previous taps with a 257-tap band-pass around params.offsetHz (passband
    // offset +- bandwidth/2) or, when that band would reach 0 Hz, a low-pass to the full bandwidth.
    // The transition is 500 Hz up to 120 kHz sample rate, else bandwidth/5 limited to 5000 Hz.
    // Returns 1 on success; 0 when the design failed (also when the sample rate is not positive or
    // the offset is not below half the sample rate); the taps are then not valid.
    int Design(const DemodParams& params);
    // count to 0, frees the taps. Idempotent.
    void Release();

    double* taps = nullptr;  // kFirTaps coefficients after a design
    int count = 0;           // 0 while empty, kFirTaps after a design
};
