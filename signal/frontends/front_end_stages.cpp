#include "signal/frontends/front_end_stages.h"

#include "signal/dsp/filter_taps.h"

int CFilterPair::Setup(int transform, const double* taps) {
    if (i_.Create(transform, kFirTaps, taps) == kFftFilterOk && q_.Create(transform, kFirTaps, taps) == kFftFilterOk)
        return 1;
    Release();
    return 0;
}

int CFilterPair::SetupChannel(const DemodParams& params, int transform) {
    // The filters keep their own copy of the taps' spectrum; the design itself is not needed after.
    CFilterTaps taps;
    if (!taps.Design(params)) {
        Release();
        return 0;
    }
    return Setup(transform, taps.taps);
}

int CFilterPair::SetupSecondStage(double bandwidthHz, double rateHz, int transform) {
    double taps[kFirTaps] = {};
    if (!design_second_stage_lowpass(bandwidthHz, rateHz, taps)) {
        Release();
        return 0;
    }
    return Setup(transform, taps);
}

void CFilterPair::Release() {
    i_.Free();
    q_.Free();
}

int CFilterPair::Process(const double* i, const double* q, int n, double* outI, double* outQ) {
    int count = 0;
    int countQ = 0;
    i_.Process(i, n, outI, count);
    q_.Process(q, n, outQ, countQ);
    return count;
}

int CSampleResampler::Setup(double inRate, double outRate, int floats) {
    Release();
    if (resampler_.Setup(inRate, outRate) != 1) return 0;
    float_in_.reset(AllocateZeroed<float>(floats));
    float_out_.reset(AllocateZeroed<float>(floats));
    resampled_.reset(AllocateZeroed<double>(floats));
    if (!float_in_ || !float_out_ || !resampled_) {
        Release();
        return 0;
    }
    floats_ = floats;
    return 1;
}

void CSampleResampler::Release() {
    resampler_.Release();
    float_in_.reset();
    float_out_.reset();
    resampled_.reset();
    floats_ = 0;
}

bool CSampleResampler::Fits(int n) const {
    // Output can outgrow input: 100 samples from 12 kHz to 48 kHz need (100 * 0.8 + 0.5) / 0.2,
    // floored to 402 places, so both counts are checked.
    return n <= floats_ && ResamplerCapacity(n, resampler_.InRate(), resampler_.OutRate()) <= floats_;
}

int CSampleResampler::Process(const double* in, int n) {
    ToFloats(in, n, float_in_.get());
    const int capacity = ResamplerCapacity(n, resampler_.InRate(), resampler_.OutRate());
    const int produced = resampler_.Process(float_in_.get(), n, float_out_.get(), capacity);
    // Only the produced samples are converted; later entries of resampled_ keep values from
    // earlier calls.
    ToDoubles(float_out_.get(), produced, resampled_.get());
    return produced;
}
