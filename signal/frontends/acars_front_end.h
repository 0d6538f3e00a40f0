#pragma once
// CAcarsFrontEnd: the ACARS channel (AM carrying 2400 bit/s MSK audio). Channel filter at the offset,
// mixer to 0 Hz, second-stage low-pass, envelope, resampling to 16 kHz; each 32768-sample block has
// its 64-sample group means removed and goes to ring 3 whole and to ring 4 as 32 audio slots of 1024.

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_chain.h"

class CAcarsFrontEnd : public CChainFrontEnd {
public:
    static constexpr double kOutputRate = 16000.0;
    static constexpr int kBlockSize = 32768;
    static constexpr int kAudioSlot = 1024;
    static constexpr double kAudioGain = 1.0;

    CAcarsFrontEnd()
        : CChainFrontEnd(ChainInput::kChannelFilter, ChainOrder::kDemodulateThenResample, kOutputRate, kWorkFloatsLarge) {}

    int Setup(const DemodParams& params) override { return chain_.Setup(params); }
    void Process(const double* i, const double* q, int count) override;
};
