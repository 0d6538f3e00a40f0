#pragma once
// CAisFrontEnd: the AIS channel (9600 bit/s GMSK). Channel filter at the offset, mixer to 0 Hz,
// second-stage low-pass, FM discriminator (twice the phase step), resampling to 48 kHz; 4096-sample
// blocks go to ring 3 and, times 32, to ring 4.

#include <memory>

#include "signal/core/demod_params.h"
#include "signal/dsp/fft_filter.h"
#include "signal/dsp/filter_taps.h"
#include "signal/frontends/front_end_parts.h"

class CBlockRing;

class CAisFrontEnd {
public:
    static constexpr double kOutputRate = 48000.0;
    static constexpr int kBlockSize = 4096;
    static constexpr double kAudioGain = 32.0;
    static constexpr double kDiscriminatorScale = 2.0;

    CAisFrontEnd() = default;
    ~CAisFrontEnd() { Release(); }
    CAisFrontEnd(const CAisFrontEnd&) = delete;
    CAisFrontEnd& operator=(const CAisFrontEnd&) = delete;

    int Setup(const DemodParams& params);
    void Process(const double* block, int count);
    void Release();
    int SetupSecondStage(double bandwidthHz, double rate);

    void SetPhaseStep(double radiansPerSample) { phase_step_ = NormaliseMixerStep(radiansPerSample); }
    void SetDecoderRing(CBlockRing* ring) { decoder_ring_ = ring; }
    void SetAudioRing(CBlockRing* ring) { audio_ring_ = ring; }
    bool IsSetUp() const { return set_up_ != 0; }

private:
    CFilterTaps channel_taps_;
    CFftFilter channel_i_;
    CFftFilter channel_q_;
    double second_taps_[kFirTaps] = {};
    CFftFilter second_i_;
    CFftFilter second_q_;
    double input_rate_ = 0.0;
    double phase_step_ = 0.0;
    double phase_ = 0.0;
    double previous_i_ = 0.0;
    double previous_q_ = 0.0;
    CResampler resampler_;
    std::unique_ptr<double[]> work_i_, work_q_, stage_i_, stage_q_, demod_, resampled_;
    std::unique_ptr<float[]> float_in_, float_out_;
    double accumulation_[kAccumulationDoubles] = {};
    int fill_ = 0;
    float audio_[kAudioSlotFloats] = {};
    CBlockRing* decoder_ring_ = nullptr;
    CBlockRing* audio_ring_ = nullptr;
    int set_up_ = 0;
};
