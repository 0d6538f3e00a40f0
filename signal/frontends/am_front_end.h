#pragma once
// CAmFrontEnd: AM audio. The raw samples are mixed to 0 Hz, low-passed to half the bandwidth, turned
// into their envelope, resampled to 16 kHz and, per 1024-sample block with the mean of each
// 64-sample group removed, pushed to ring 4 as audio.

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_chain.h"

class CAmFrontEnd : public CChainFrontEnd {
public:
    static constexpr double kOutputRate = 16000.0;
    static constexpr int kBlockSize = 1024;
    static constexpr double kAudioGain = 4096.0;

    CAmFrontEnd()
        : CChainFrontEnd(ChainInput::kRawBlock, ChainOrder::kDemodulateThenResample, kOutputRate, kWorkFloatsLarge) {}

    // 1 when ready; 0 after releasing what it allocated (resampler, design, filter or memory failure,
    // or a sample rate at which one call could overflow the buffers).
    int Setup(const DemodParams& params) override { return chain_.Setup(params); }
    void Process(const double* i, const double* q, int count) override;
};
