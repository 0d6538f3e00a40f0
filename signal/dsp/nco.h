#pragma once
// CNco: a recursive complex oscillator that mixes blocks of complex samples held as split I and Q
// arrays. Each sample advances the phasor by the step and corrects its magnitude by 1.95 - |w|^2,
// which holds the magnitude near sqrt(0.95) (about 0.9747); that magnitude scales every mixed
// sample. The step is held in single precision. The phasor runs on across blocks and across
// SetFrequency calls.

// The block of one call of the FM front end (complex samples).
inline constexpr int kNcoBlockSamples = 16384;

struct CNco {
    // Stores f (Hz, signed) and fs (Hz). A phasor of exactly 0 becomes 1 + 0j. When fs != 0 the step
    // becomes (cos, sin) of 2 pi f / fs, each rounded to single precision; fs == 0 keeps the step.
    void SetFrequency(double f, double fs);
    // Multiplies count samples (inI[k] + j inQ[k]) by the running phasor, which is advanced before
    // each sample, into outI and outQ (which may be the inputs).
    void MixBlock(const double* inI, const double* inQ, int count, double* outI, double* outQ);
    // The same in place.
    void MixBlock(double* i, double* q, int count) { MixBlock(i, q, count, i, q); }

    double stepRe = 0.0;
    double stepIm = 0.0;
    double sampleRate = 0.0;
    double frequency = 0.0;
    double phasorRe = 0.0;
    double phasorIm = 0.0;
};
