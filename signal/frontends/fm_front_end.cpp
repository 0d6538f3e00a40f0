#include "signal/frontends/fm_front_end.h"

void fm_discriminate(const double* i, const double* q, int n, double& prevI, double& prevQ, double* out) {
    Discriminate(i, q, n, 1.0, prevI, prevQ, out);
}

int CFmFrontEnd::Setup(const DemodParams& params) {
    Release();
    input_rate_ = params.sampleRate;
    wide_ = params.bandwidthHz > kFmWideBandwidthHz;
    stage_rate_ = wide_ ? kFmWideRate : kFmNarrowRate;
    if (resampler_.Setup(input_rate_, stage_rate_, kWorkFloatsSmall) != 1 ||
        (wide_ && resampler_audio_.Setup(stage_rate_, kOutputRate, kWorkFloatsSmall) != 1) ||
        SetupSecondStage(params.bandwidthHz, stage_rate_) != 1) {
        Release();
        return 0;
    }
    // One call: up to 16384 samples into the first resamplers, their output through the second
    // stage, its output (WFM) into the audio resampler.
    const int firstCapacity = ResamplerCapacity(kFrontEndInputSamples, input_rate_, stage_rate_);
    const int stageMax = MaxFilterOutput(firstCapacity, second_.BlockLength());
    if (!resampler_.Fits(kFrontEndInputSamples) || stageMax > kWorkDoubles ||
        (wide_ && !resampler_audio_.Fits(stageMax)) ||
        !AllocateZeroed<double>({&work_i_, &work_q_, &stage_i_, &stage_q_, &demod_}, kWorkDoubles)) {
        Release();
        return 0;
    }
    discriminator_.Reset();
    accumulator_.Reset();
    set_up_ = 1;
    return 1;
}

void CFmFrontEnd::Process(const double* i, const double* q, int count) {
    if (!set_up_ || i == nullptr || q == nullptr) return;
    const int n = FrontEndCount(count);
    oscillator_.MixBlock(i, q, n, work_i_.get(), work_q_.get());
    const int atStage = resampler_.Process(work_i_.get(), work_q_.get(), n);
    const int m = second_.Process(resampler_.OutI(), resampler_.OutQ(), atStage, stage_i_.get(), stage_q_.get());
    if (m == 0) return;
    discriminator_(stage_i_.get(), stage_q_.get(), m, demod_.get());

    const double* audio = demod_.get();
    int produced = m;
    if (wide_) {
        produced = resampler_audio_.Process(demod_.get(), m);
        audio = resampler_audio_.Out();
    }
    accumulator_.Add(audio, produced, kBlockSize, [this](double* b) { audio_.Push(b, kBlockSize, kAudioGain); });
}

void CFmFrontEnd::Release() {
    set_up_ = 0;
    resampler_.Release();
    resampler_audio_.Release();
    second_.Release();
    work_i_.reset();
    work_q_.reset();
    stage_i_.reset();
    stage_q_.reset();
    demod_.reset();
}
