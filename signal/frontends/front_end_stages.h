#pragma once
// The stages a front end chains together, each the owner of its filters or resamplers and of the
// buffers it writes: a pair of FFT filters with the same taps for I and Q, and libsoxr resampling of
// one channel or of an I/Q pair with its float staging.

#include <memory>

#include "signal/core/demod_params.h"
#include "signal/dsp/fft_filter.h"
#include "signal/frontends/front_end_parts.h"

// Two FFT filters with the same kFirTaps taps, one for I and one for Q.
class CFilterPair {
public:
    // The channel filter at params.offsetHz (a band-pass, or a low-pass where the band reaches 0 Hz).
    // 1 when both filters are made; 0 after releasing them.
    int SetupChannel(const DemodParams& params, int transform);
    // The second-stage low-pass to bandwidthHz at rateHz. 1 when both filters are made; 0 after
    // releasing them.
    int SetupSecondStage(double bandwidthHz, double rateHz, int transform);
    void Release();
    int BlockLength() const { return i_.BlockLength(); }
    // Filters n I and n Q samples into outI and outQ; returns the output count (the I count: both
    // filters see the same counts).
    int Process(const double* i, const double* q, int n, double* outI, double* outQ);

private:
    int Setup(int transform, const double* taps);

    CFftFilter i_;
    CFftFilter q_;
};

// One channel through libsoxr: doubles in, converted to floats (saturating), resampled, and back to
// doubles in Out().
class CSampleResampler {
public:
    // floats: the most samples one call takes in or gives out. 1 when ready; 0, with nothing held,
    // when the resampler cannot be made for these rates or memory runs out.
    int Setup(double inRate, double outRate, int floats);
    void Release();
    // Whether a call of up to n input samples fits the buffers.
    bool Fits(int n) const;
    // Resamples n samples (n must fit) and returns how many came out, held in Out().
    int Process(const double* in, int n);
    const double* Out() const { return resampled_.get(); }

private:
    CResampler resampler_;
    std::unique_ptr<float[]> float_in_, float_out_;
    std::unique_ptr<double[]> resampled_;
    int floats_ = 0;
};

// I and Q resampled alike by two channels.
class CIqResampler {
public:
    // 1 when both channels are ready; 0 after releasing both.
    int Setup(double inRate, double outRate, int floats) {
        if (i_.Setup(inRate, outRate, floats) == 1 && q_.Setup(inRate, outRate, floats) == 1) return 1;
        Release();
        return 0;
    }
    void Release() {
        i_.Release();
        q_.Release();
    }
    bool Fits(int n) const { return i_.Fits(n); }
    // Both channels see the same rates and counts; the Q count serves both.
    int Process(const double* i, const double* q, int n) {
        i_.Process(i, n);
        return q_.Process(q, n);
    }
    const double* OutI() const { return i_.Out(); }
    const double* OutQ() const { return q_.Out(); }

private:
    CSampleResampler i_;
    CSampleResampler q_;
};
