/*
 * Prepares, bounds and frees the shared chain and runs the part ahead of the demodulator. Setup
 * creates only the resampler that the order calls for, and raises set_up_ last so that Run ignores
 * blocks until everything exists. Baseband leaves its result in stage_i_ and stage_q_, where Run
 * picks it up.
 */
#include "signal/frontends/front_end_chain.h"

#include <cstring>

int CFrontEndChain::Setup(const DemodParams& params) {
    Release();
    input_rate_ = params.sampleRate;
    const double out = layout_.outputRate;
    const bool resampling = ResamplesFirst() ? iq_resampler_.Create(input_rate_, out, layout_.resamplerFloats)
                                             : resampler_.Create(input_rate_, out, layout_.resamplerFloats);
    // The order matters: FitsOneCall reads the block lengths of filters designed just before it,
    // and memory is taken only once the sizes are known to fit.
    if (!resampling || (FiltersChannel() && !channel_.DesignChannel(params, kStageTransform)) ||
        !SetupSecondStage(params.bandwidthHz, input_rate_) || !FitsOneCall() ||
        !AllocateZeroed<double>({&work_i_, &work_q_, &stage_i_, &stage_q_, &demod_}, kWorkDoubles)) {
        Release();
        return 0;
    }
    // The phase restarts, but phase_step_ survives both Setup and Release.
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
    resampler_.Destroy();
    iq_resampler_.Destroy();
    channel_.Free();
    second_.Free();
    work_i_.reset();
    work_q_.reset();
    stage_i_.reset();
    stage_q_.reset();
    demod_.reset();
}

int CFrontEndChain::Baseband(const double* block, int len) {
    int n = len;
    if (FiltersChannel()) {
        n = channel_.Process(block, block + kFrontEndInputSamples, len, work_i_.get(), work_q_.get());
        // Returning ahead of the mixer leaves phase_ alone, so it advances only for samples that
        // leave the channel filter.
        if (n == 0) return 0;
    } else {
        std::memcpy(work_i_.get(), block, static_cast<std::size_t>(len) * sizeof(double));
        std::memcpy(work_q_.get(), block + kFrontEndInputSamples, static_cast<std::size_t>(len) * sizeof(double));
    }
    MixPhaseAccumulator(work_i_.get(), work_q_.get(), n, phase_step_, phase_);
    return second_.Process(work_i_.get(), work_q_.get(), n, stage_i_.get(), stage_q_.get());
}
