#pragma once
// CMptFrontEnd: the MPT-1327 control channel (1200 bit/s FFSK on FM). The raw block is mixed to
// 0 Hz at the input rate, low-passed to 7250 Hz (half the bandwidth), I and Q are resampled to
// 12 kHz and FM-discriminated; the 4096-sample blocks go to ring 3 and to ring 4. The discriminator
// history is zeroed at construction only and carries across set-ups.

#include <memory>

#include "signal/core/demod_params.h"
#include "signal/dsp/fft_filter.h"
#include "signal/dsp/filter_taps.h"
#include "signal/frontends/front_end_parts.h"

class CBlockRing;

class CMptFrontEnd {
public:
    static constexpr double kOutputRate = 12000.0;
    static constexpr int kBlockSize = 4096;
    static constexpr double kAudioGain = 1.0;

    CMptFrontEnd() = default;
    ~CMptFrontEnd() { Release(); }
    CMptFrontEnd(const CMptFrontEnd&) = delete;
    CMptFrontEnd& operator=(const CMptFrontEnd&) = delete;

    int Setup(const DemodParams& params);
    void Process(const double* block, int count);
    void Release();
    int SetupSecondStage(double bandwidthHz, double rate);
    // d[k] on this front end's own history.
    void Discriminate(const double* i, const double* q, int n, double* out);

    void SetPhaseStep(double radiansPerSample) { phase_step_ = NormaliseMixerStep(radiansPerSample); }
    void SetDecoderRing(CBlockRing* ring) { decoder_ring_ = ring; }
    void SetAudioRing(CBlockRing* ring) { audio_ring_ = ring; }
    bool IsSetUp() const { return set_up_ != 0; }

private:
    double second_taps_[kFirTaps] = {};
    CFftFilter second_i_;
    CFftFilter second_q_;
    double input_rate_ = 0.0;
    double phase_step_ = 0.0;
    double phase_ = 0.0;
    double previous_i_ = 0.0;
    double previous_q_ = 0.0;
    CResampler resampler_i_;
    CResampler resampler_q_;
    std::unique_ptr<double[]> work_i_, work_q_, stage_i_, stage_q_, resampled_i_, resampled_q_, demod_;
    std::unique_ptr<float[]> float_in_i_, float_in_q_, float_out_i_, float_out_q_;
    double accumulation_[kAccumulationDoubles] = {};
    int fill_ = 0;
    float audio_[kAudioSlotFloats] = {};
    CBlockRing* decoder_ring_ = nullptr;
    CBlockRing* audio_ring_ = nullptr;
    int set_up_ = 0;
};
