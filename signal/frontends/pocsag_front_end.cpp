#include "signal/frontends/pocsag_front_end.h"

int CPocsagFrontEnd::SetupSecondStage(double bandwidthHz, double rate) {
    if (!design_second_stage_lowpass(bandwidthHz, rate, second_taps_)) return 0;
    if (second_i_.Create(kStageTransform, kFirTaps, second_taps_) != kFftFilterOk) return 0;
    if (second_q_.Create(kStageTransform, kFirTaps, second_taps_) != kFftFilterOk) return 0;
    return 1;
}

int CPocsagFrontEnd::Setup(const DemodParams& params) {
    Release();
    input_rate_ = params.sampleRate;
    if (!resampler_i_.Create(input_rate_, kOutputRate) || !resampler_q_.Create(input_rate_, kOutputRate) ||
        !channel_taps_.Design(params) ||
        channel_i_.Create(kStageTransform, kFirTaps, channel_taps_.taps) != kFftFilterOk ||
        channel_q_.Create(kStageTransform, kFirTaps, channel_taps_.taps) != kFftFilterOk ||
        !SetupSecondStage(params.bandwidthHz, input_rate_)) {
        Release();
        return 0;
    }
    const int channelMax = MaxFilterOutput(kFrontEndInputSamples, channel_i_.BlockLength());
    const int stageMax = MaxFilterOutput(channelMax, second_i_.BlockLength());
    const int capacity = ResamplerCapacity(stageMax, input_rate_, kOutputRate);
    if (channelMax > kWorkDoubles || stageMax > kWorkFloatsSmall || capacity > kWorkFloatsSmall) {
        Release();
        return 0;
    }
    work_i_.reset(AllocateZeroed<double>(kWorkDoubles));
    work_q_.reset(AllocateZeroed<double>(kWorkDoubles));
    stage_i_.reset(AllocateZeroed<double>(kWorkDoubles));
    stage_q_.reset(AllocateZeroed<double>(kWorkDoubles));
    resampled_i_.reset(AllocateZeroed<double>(kWorkDoubles));
    resampled_q_.reset(AllocateZeroed<double>(kWorkDoubles));
    demod_.reset(AllocateZeroed<double>(kWorkDoubles));
    float_in_i_.reset(AllocateZeroed<float>(kWorkFloatsSmall));
    float_in_q_.reset(AllocateZeroed<float>(kWorkFloatsSmall));
    float_out_i_.reset(AllocateZeroed<float>(kWorkFloatsSmall));
    float_out_q_.reset(AllocateZeroed<float>(kWorkFloatsSmall));
    if (!work_i_ || !work_q_ || !stage_i_ || !stage_q_ || !resampled_i_ || !resampled_q_ || !demod_ || !float_in_i_ ||
        !float_in_q_ || !float_out_i_ || !float_out_q_) {
        Release();
        return 0;
    }
    phase_ = 0.0;
    previous_i_ = previous_q_ = 0.0;
    fill_ = 0;
    set_up_ = 1;
    return 1;
}

void CPocsagFrontEnd::Process(const double* block, int count) {
    if (!set_up_ || block == nullptr) return;
    const int len = count < 0 ? 0 : (count > kFrontEndInputSamples ? kFrontEndInputSamples : count);
    int n = 0;
    int nq = 0;
    channel_i_.Process(block, len, work_i_.get(), n);
    channel_q_.Process(block + kFrontEndInputSamples, len, work_q_.get(), nq);
    if (n == 0) return;
    MixPhaseAccumulator(work_i_.get(), work_q_.get(), n, phase_step_, phase_);

    int m = 0;
    int mq = 0;
    second_i_.Process(work_i_.get(), n, stage_i_.get(), m);
    second_q_.Process(work_q_.get(), n, stage_q_.get(), mq);
    if (m == 0) return;

    ToFloats(stage_i_.get(), m, float_in_i_.get());
    ToFloats(stage_q_.get(), m, float_in_q_.get());
    const int capacity = ResamplerCapacity(m, input_rate_, kOutputRate);
    resampler_i_.Process(float_in_i_.get(), m, float_out_i_.get(), capacity);
    // Both resamplers see the same rates and counts; the Q count serves both.
    const int produced = resampler_q_.Process(float_in_q_.get(), m, float_out_q_.get(), capacity);
    ToDoubles(float_out_i_.get(), produced, resampled_i_.get());
    ToDoubles(float_out_q_.get(), produced, resampled_q_.get());
    Discriminate(resampled_i_.get(), resampled_q_.get(), produced, kDiscriminatorScale, previous_i_, previous_q_,
                 demod_.get());

    AccumulateBlocks(demod_.get(), produced, accumulation_, fill_, kBlockSize, [this](double* b) {
        PushAudio(audio_ring_, b, kBlockSize, kAudioGain, audio_);
        PushDecoder(decoder_ring_, b, kBlockSize);
    });
}

void CPocsagFrontEnd::Release() {
    set_up_ = 0;
    resampler_i_.Destroy();
    resampler_q_.Destroy();
    channel_i_.Free();
    channel_q_.Free();
    channel_taps_.Release();
    second_i_.Free();
    second_q_.Free();
    work_i_.reset();
    work_q_.reset();
    stage_i_.reset();
    stage_q_.reset();
    resampled_i_.reset();
    resampled_q_.reset();
    demod_.reset();
    float_in_i_.reset();
    float_in_q_.reset();
    float_out_i_.reset();
    float_out_q_.reset();
}
