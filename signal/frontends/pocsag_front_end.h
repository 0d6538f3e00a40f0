#pragma once
// CPocsagFrontEnd: the POCSAG channel (2-FSK). Channel filter at the offset, mixer to 0 Hz,
// second-stage low-pass, I and Q resampled to 48 kHz, then the negated FM discriminator; 4096-sample
// blocks go to ring 3 and to ring 4.

#include <memory>

#include "signal/core/demod_params.h"
#include "signal/dsp/fft_filter.h"
#include "signal/dsp/filter_taps.h"
#include "signal/frontends/front_end_parts.h"

class CBlockRing;

class CPocsagFrontEnd {
public:
    static constexpr double kOutputRate = 48000.0;
    static constexpr int kBlockSize = 4096;
    static constexpr double kAudioGain = 1.0;
    static constexpr double kDiscriminatorScale = -1.0;

    CPocsagFrontEnd() = default;
    ~CPocsagFrontEnd() { Release(); }
    CPocsagFrontEnd(const CPocsagFrontEnd&) = delete;
    CPocsagFrontEnd& operator=(const CPocsagFrontEnd&) = delete;

    int Setup(const DemodParams& params);
    // Passes the first count samples of each half (limited to 0..16384) to the channel filters.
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
