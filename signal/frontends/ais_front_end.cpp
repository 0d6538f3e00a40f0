#include "signal/frontends/ais_front_end.h"

int CAisFrontEnd::SetupSecondStage(double bandwidthHz, double rate) {
    if (!design_second_stage_lowpass(bandwidthHz, rate, second_taps_)) return 0;
    if (second_i_.Create(kStageTransform, kFirTaps, second_taps_) != kFftFilterOk) return 0;
    if (second_q_.Create(kStageTransform, kFirTaps, second_taps_) != kFftFilterOk) return 0;
    return 1;
}

int CAisFrontEnd::Setup(const DemodParams& params) {
    Release();
    input_rate_ = params.sampleRate;
    if (!resampler_.Create(input_rate_, kOutputRate) || !channel_taps_.Design(params) ||
        channel_i_.Create(kStageTransform, kFirTaps, channel_taps_.taps) != kFftFilterOk ||
        channel_q_.Create(kStageTransform, kFirTaps, channel_taps_.taps) != kFftFilterOk ||
        !SetupSecondStage(params.bandwidthHz, input_rate_)) {
        Release();
        return 0;
    }
    const int channelMax = MaxFilterOutput(kFrontEndInputSamples, channel_i_.BlockLength());
    const int stageMax = MaxFilterOutput(channelMax, second_i_.BlockLength());
    const int capacity = ResamplerCapacity(stageMax, input_rate_, kOutputRate);
    if (channelMax > kWorkDoubles || stageMax > kWorkFloatsLarge || capacity > kWorkFloatsLarge) {
        Release();
        return 0;
    }
    work_i_.reset(AllocateZeroed<double>(kWorkDoubles));
    work_q_.reset(AllocateZeroed<double>(kWorkDoubles));
    stage_i_.reset(AllocateZeroed<double>(kWorkDoubles));
    stage_q_.reset(AllocateZeroed<double>(kWorkDoubles));
    demod_.reset(AllocateZeroed<double>(kWorkDoubles));
    resampled_.reset(AllocateZeroed<double>(kWorkDoubles));
    float_in_.reset(AllocateZeroed<float>(kWorkFloatsLarge));
    float_out_.reset(AllocateZeroed<float>(kWorkFloatsLarge));
    if (!work_i_ || !work_q_ || !stage_i_ || !stage_q_ || !demod_ || !resampled_ || !float_in_ || !float_out_) {
        Release();
        return 0;
    }
    phase_ = 0.0;
    previous_i_ = previous_q_ = 0.0;
    fill_ = 0;
    set_up_ = 1;
    return 1;
}

void CAisFrontEnd::Process(const double* block, int /*count*/) {
    if (!set_up_ || block == nullptr) return;
    const int len = kFrontEndInputSamples;
    int n = 0;
    int nq = 0;
    channel_i_.Process(block, len, work_i_.get(), n);
    channel_q_.Process(block + len, len, work_q_.get(), nq);
    if (n == 0) return;
    MixPhaseAccumulator(work_i_.get(), work_q_.get(), n, phase_step_, phase_);

    int m = 0;
    int mq = 0;
    second_i_.Process(work_i_.get(), n, stage_i_.get(), m);
    second_q_.Process(work_q_.get(), n, stage_q_.get(), mq);
    if (m == 0) return;
    Discriminate(stage_i_.get(), stage_q_.get(), m, kDiscriminatorScale, previous_i_, previous_q_, demod_.get());

    ToFloats(demod_.get(), m, float_in_.get());
    const int capacity = ResamplerCapacity(m, input_rate_, kOutputRate);
    const int produced = resampler_.Process(float_in_.get(), m, float_out_.get(), capacity);
    ToDoubles(float_out_.get(), produced, resampled_.get());

    AccumulateBlocks(resampled_.get(), produced, accumulation_, fill_, kBlockSize, [this](double* b) {
        PushAudio(audio_ring_, b, kBlockSize, kAudioGain, audio_);
        PushDecoder(decoder_ring_, b, kBlockSize);
    });
}

void CAisFrontEnd::Release() {
    set_up_ = 0;
    resampler_.Destroy();
    channel_i_.Free();
    channel_q_.Free();
    channel_taps_.Release();
    second_i_.Free();
    second_q_.Free();
    work_i_.reset();
    work_q_.reset();
    stage_i_.reset();
    stage_q_.reset();
    demod_.reset();
    resampled_.reset();
    float_in_.reset();
    float_out_.reset();
}
