/*
 * Sets up and runs the FM audio path. Setup picks the stage rate from the bandwidth, builds the
 * resamplers and the second stage, and checks that one call's output fits before it allocates the
 * work buffers. Process then mixes, resamples, filters and discriminates in that order, and does
 * nothing until set_up_ is raised at the end of Setup.
 */
#include "signal/frontends/fm_front_end.h"

void fm_discriminate(const double* i, const double* q, int n, double& prevI, double& prevQ, double* out) {
    Discriminate(i, q, n, 1.0, prevI, prevQ, out);
}

int CFmFrontEnd::Setup(const DemodParams& params) {
    Release();
    input_rate_ = params.sampleRate;
    wide_ = params.bandwidthHz > kFmWideBandwidthHz;
    stage_rate_ = wide_ ? kFmWideRate : kFmNarrowRate;
    if (!resampler_.Create(input_rate_, stage_rate_, kWorkFloatsSmall) ||
        (wide_ && !resampler_audio_.Create(stage_rate_, kOutputRate, kWorkFloatsSmall)) ||
        !SetupSecondStage(params.bandwidthHz, stage_rate_)) {
        Release();
        return 0;
    }
    // One call: 16384 samples into the first resamplers, their output through the second stage, its
    // output (WFM) into the audio resampler.
    const int firstCapacity = ResamplerCapacity(kFrontEndInputSamples, input_rate_, stage_rate_);
    // The second stage's largest output bounds what is written to the stage buffers and demod_,
    // and what the audio resampler must accept in one call.
    const int stageMax = MaxFilterOutput(firstCapacity, second_.BlockLength());
    if (!resampler_.Fits(kFrontEndInputSamples) || stageMax > kWorkDoubles ||
        (wide_ && !resampler_audio_.Fits(stageMax)) ||
        !AllocateZeroed<double>({&work_, &work_i_, &work_q_, &stage_i_, &stage_q_, &demod_}, kWorkDoubles)) {
        Release();
        return 0;
    }
    discriminator_.Reset();
    accumulator_.Reset();
    set_up_ = 1;
    return 1;
}

void CFmFrontEnd::Process(const double* block, int /*count*/) {
    if (!set_up_ || block == nullptr) return;
    const int n = kFrontEndInputSamples;
    double* iq = work_.get();
    for (int k = 0; k < n; ++k) {
        // MixBlock works on kNcoBlockSamples interleaved pairs, so n must equal that count and
        // work_ must hold twice as many doubles, 32768.
        iq[2 * k] = block[k];
        iq[2 * k + 1] = block[n + k];
    }
    oscillator_.MixBlock(iq);
    for (int k = 0; k < n; ++k) {
        work_i_[k] = iq[2 * k];
        work_q_[k] = iq[2 * k + 1];
    }
    const int atStage = resampler_.Process(work_i_.get(), work_q_.get(), n);
    const int m = second_.Process(resampler_.OutI(), resampler_.OutQ(), atStage, stage_i_.get(), stage_q_.get());
    // Without a completed filter block the discriminator and accumulator keep their state for the
    // next call.
    if (m == 0) return;
    discriminator_(stage_i_.get(), stage_q_.get(), m, demod_.get());

    const double* audio = demod_.get();
    int produced = m;
    if (wide_) {
        produced = resampler_audio_.Process(demod_.get(), m);
        audio = resampler_audio_.Out();
    }
    // The number of samples varies from call to call; the accumulator regroups them into blocks of
    // kBlockSize.
    accumulator_.Add(audio, produced, kBlockSize, [this](double* b) { audio_.Push(b, kBlockSize, kAudioGain); });
}

void CFmFrontEnd::Release() {
    set_up_ = 0;
    resampler_.Destroy();
    resampler_audio_.Destroy();
    second_.Free();
    work_.reset();
    work_i_.reset();
    work_q_.reset();
    stage_i_.reset();
    stage_q_.reset();
    demod_.reset();
}
