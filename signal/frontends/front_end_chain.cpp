#include "signal/frontends/front_end_chain.h"

int CFrontEndChain::Setup(const DemodParams& params) {
    Release();
    input_rate_ = params.sampleRate;
    const double out = layout_.outputRate;
    const int resampling = ResamplesFirst() ? iq_resampler_.Setup(input_rate_, out, layout_.resamplerFloats)
                                            : resampler_.Setup(input_rate_, out, layout_.resamplerFloats);
    if (resampling != 1 || (FiltersChannel() && channel_.SetupChannel(params, kStageTransform) != 1) ||
        SetupSecondStage(params.bandwidthHz, input_rate_) != 1 || !FitsOneCall() ||
        !AllocateZeroed<double>({&work_i_, &work_q_, &stage_i_, &stage_q_, &demod_}, kWorkDoubles)) {
        Release();
        return 0;
    }
    phase_ = 0.0;
    accumulator_.Reset();
    set_up_ = 1;
    return 1;
}

bool CFrontEndChain::FitsOneCall() const {
    // The work buffers hold kWorkDoubles; the resamplers hold what their capacity check allows.
    const int channelMax =
        FiltersChannel() ? MaxFilterOutput(kFrontEndInputSamples, channel_.BlockLength()) : kFrontEndInputSamples;
    // The worst case is carried along: the channel filter's largest output is the second stage's
    // largest input.
    const int stageMax = MaxFilterOutput(channelMax, second_.BlockLength());
    if (channelMax > kWorkDoubles || stageMax > kWorkDoubles) return false;
    return ResamplesFirst() ? iq_resampler_.Fits(stageMax) : resampler_.Fits(stageMax);
}

void CFrontEndChain::Release() {
    set_up_ = 0;
    resampler_.Release();
    iq_resampler_.Release();
    channel_.Release();
    second_.Release();
    work_i_.reset();
    work_q_.reset();
    stage_i_.reset();
    stage_q_.reset();
    demod_.reset();
}

int CFrontEndChain::Baseband(const double* i, const double* q, int n) {
    const double* mixI = i;
    const double* mixQ = q;
    if (FiltersChannel()) {
        n = channel_.Process(i, q, n, work_i_.get(), work_q_.get());
        if (n == 0) return 0;
        mixI = work_i_.get();
        mixQ = work_q_.get();
    }
    // Without a channel filter the mixer reads the caller's samples and writes the work buffers.
    MixPhaseAccumulator(mixI, mixQ, n, phase_step_, phase_, work_i_.get(), work_q_.get());
    return second_.Process(work_i_.get(), work_q_.get(), n, stage_i_.get(), stage_q_.get());
}
