#pragma once
// CAmFrontEnd: AM audio. The raw block is mixed to 0 Hz, low-passed to half the bandwidth, turned
// into its envelope, resampled to 16 kHz and, per 1024-sample block with the mean of each 64-sample
// group removed, pushed to ring 4 as audio.

#include <memory>

#include "signal/core/demod_params.h"
#include "signal/dsp/fft_filter.h"
#include "signal/dsp/filter_taps.h"
#include "signal/frontends/front_end_parts.h"

class CBlockRing;

class CAmFrontEnd {
public:
    static constexpr double kOutputRate = 16000.0;
    static constexpr int kBlockSize = 1024;
    static constexpr double kAudioGain = 4096.0;

    CAmFrontEnd() = default;
    ~CAmFrontEnd() { Release(); }
    CAmFrontEnd(const CAmFrontEnd&) = delete;
    CAmFrontEnd& operator=(const CAmFrontEnd&) = delete;

    // 1 when ready; 0 after releasing what it allocated (resampler, design, filter or memory failure,
    // or a sample rate at which one call could overflow the buffers).
    int Setup(const DemodParams& params);
    // block: kFrontEndInputSamples I values then as many Q values; count is not used (always a full
    // block). Ignored while not set up.
    void Process(const double* block, int count);
    void Release();
    int SetupSecondStage(double bandwidthHz, double rate);

    void SetPhaseStep(double radiansPerSample) { phase_step_ = NormaliseMixerStep(radiansPerSample); }
    void SetAudioRing(CBlockRing* ring) { audio_ring_ = ring; }
    bool IsSetUp() const { return set_up_ != 0; }
    double Phase() const { return phase_; }

private:
    double second_taps_[kFirTaps] = {};
    CFftFilter second_i_;
    CFftFilter second_q_;
    double input_rate_ = 0.0;
    double phase_step_ = 0.0;
    double phase_ = 0.0;
    CResampler resampler_;
    std::unique_ptr<double[]> work_i_, work_q_, stage_i_, stage_q_, demod_, resampled_;
    std::unique_ptr<float[]> float_in_, float_out_;
    double accumulation_[kAccumulationDoubles] = {};
    int fill_ = 0;
    float audio_[kAudioSlotFloats] = {};
    CBlockRing* audio_ring_ = nullptr;
    int set_up_ = 0;
};
