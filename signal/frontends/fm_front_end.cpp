#include "signal/frontends/fm_front_end.h"

void fm_discriminate(const double* i, const double* q, int n, double& prevI, double& prevQ, double* out) {
    Discriminate(i, q, n, 1.0, prevI, prevQ, out);
}

int CFmFrontEnd::SetupSecondStage(double bandwidthHz, double rate) {
    if (!design_second_stage_lowpass(bandwidthHz, rate, second_taps_)) return 0;
    if (second_i_.Create(kStageTransformShort, kFirTaps, second_taps_) != kFftFilterOk) return 0;
    if (second_q_.Create(kStageTransformShort, kFirTaps, second_taps_) != kFftFilterOk) return 0;
    return 1;
}

int CFmFrontEnd::Setup(const DemodParams& params) {
    Release();
    input_rate_ = params.sampleRate;
    wide_ = params.bandwidthHz > kFmWideBandwidthHz;
    stage_rate_ = wide_ ? kFmWideRate : kFmNarrowRate;
    if (!resampler_i_.Create(input_rate_, stage_rate_) || !resampler_q_.Create(input_rate_, stage_rate_) ||
        (wide_ && !resampler_audio_.Create(stage_rate_, kOutputRate)) ||
        !SetupSecondStage(params.bandwidthHz, stage_rate_)) {
        Release();
        return 0;
    }
    // One call: 16384 samples into the first resamplers, their output through the second stage, its
    // output (WFM) into the audio resampler.
    const int firstCapacity = ResamplerCapacity(kFrontEndInputSamples, input_rate_, stage_rate_);
    const int stageMax = MaxFilterOutput(firstCapacity, second_i_.BlockLength());
    const int audioCapacity = wide_ ? ResamplerCapacity(stageMax, stage_rate_, kOutputRate) : 0;
    if (firstCapacity > kWorkFloatsSmall || stageMax > kWorkDoubles ||
        (wide_ && (stageMax > kWorkFloatsSmall || audioCapacity > kWorkFloatsSmall))) {
        Release();
        return 0;
    }
    work_.reset(AllocateZeroed<double>(kWorkDoubles));
    work_i_.reset(AllocateZeroed<double>(kWorkDoubles));
    work_q_.reset(AllocateZeroed<double>(kWorkDoubles));
    stage_i_.reset(AllocateZeroed<double>(kWorkDoubles));
    stage_q_.reset(AllocateZeroed<double>(kWorkDoubles));
    demod_.reset(AllocateZeroed<double>(kWorkDoubles));
    resampled_.reset(AllocateZeroed<double>(kWorkDoubles));
    float_in_i_.reset(AllocateZeroed<float>(kWorkFloatsSmall));
    float_in_q_.reset(AllocateZeroed<float>(kWorkFloatsSmall));
    float_out_i_.reset(AllocateZeroed<float>(kWorkFloatsSmall));
    float_out_q_.reset(AllocateZeroed<float>(kWorkFloatsSmall));
    float_audio_.reset(AllocateZeroed<float>(kWorkFloatsSmall));
    if (!work_ || !work_i_ || !work_q_ || !stage_i_ || !stage_q_ || !demod_ || !resampled_ || !float_in_i_ ||
        !float_in_q_ || !float_out_i_ || !float_out_q_ || !float_audio_) {
        Release();
        return 0;
    }
    previous_i_ = previous_q_ = 0.0;
    fill_ = 0;
    set_up_ = 1;
    return 1;
}

void CFmFrontEnd::Process(const double* block, int /*count*/) {
    if (!set_up_ || block == nullptr) return;
    const int n = kFrontEndInputSamples;
    double* iq = work_.get();
    for (int k = 0; k < n; ++k) {
        iq[2 * k] = block[k];
        iq[2 * k + 1] = block[n + k];
    }
    oscillator_.MixBlock(iq);
    float* fi = float_in_i_.get();
    float* fq = float_in_q_.get();
    for (int k = 0; k < n; ++k) {
        work_i_[k] = iq[2 * k];
        work_q_[k] = iq[2 * k + 1];
    }
    ToFloats(work_i_.get(), n, fi);
    ToFloats(work_q_.get(), n, fq);
    const int capacity = ResamplerCapacity(n, input_rate_, stage_rate_);
    resampler_i_.Process(fi, n, float_out_i_.get(), capacity);
    // Both resamplers see the same rates and counts; the Q count serves both.
    const int atStage = resampler_q_.Process(fq, n, float_out_q_.get(), capacity);
    ToDoubles(float_out_i_.get(), atStage, work_i_.get());
    ToDoubles(float_out_q_.get(), atStage, work_q_.get());

    int m = 0;
    int mq = 0;
    second_i_.Process(work_i_.get(), atStage, stage_i_.get(), m);
    second_q_.Process(work_q_.get(), atStage, stage_q_.get(), mq);
    if (m == 0) return;
    fm_discriminate(stage_i_.get(), stage_q_.get(), m, previous_i_, previous_q_, demod_.get());

    const double* audio = demod_.get();
    int produced = m;
    if (wide_) {
        ToFloats(demod_.get(), m, float_audio_.get());
        const int audioCapacity = ResamplerCapacity(m, stage_rate_, kOutputRate);
        produced = resampler_audio_.Process(float_audio_.get(), m, float_out_i_.get(), audioCapacity);
        ToDoubles(float_out_i_.get(), produced, resampled_.get());
        audio = resampled_.get();
    }
    AccumulateBlocks(audio, produced, accumulation_, fill_, kBlockSize,
                     [this](double* b) { PushAudio(audio_ring_, b, kBlockSize, kAudioGain, audio_); });
}

void CFmFrontEnd::Release() {
    set_up_ = 0;
    resampler_i_.Destroy();
    resampler_q_.Destroy();
    resampler_audio_.Destroy();
    second_i_.Free();
    second_q_.Free();
    work_.reset();
    work_i_.reset();
    work_q_.reset();
    stage_i_.reset();
    stage_q_.reset();
    demod_.reset();
    resampled_.reset();
    float_in_i_.reset();
    float_in_q_.reset();
    float_out_i_.reset();
    float_out_q_.reset();
    float_audio_.reset();
}
