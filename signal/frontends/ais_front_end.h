#pragma once
// CAisFrontEnd: the AIS channel (9600 bit/s GMSK). Channel filter at the offset, mixer to 0 Hz,
// second-stage low-pass, FM discriminator (twice the phase step), resampling to 48 kHz; 4096-sample
// blocks go to ring 3 and, times 32, to ring 4.

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_chain.h"

class CAisFrontEnd : public CChainFrontEnd {
public:
    static constexpr double kOutputRate = 48000.0;
    static constexpr int kBlockSize = 4096;
    static constexpr double kAudioGain = 32.0;
    static constexpr double kDiscriminatorScale = 2.0;

    CAisFrontEnd()
        : CChainFrontEnd(ChainInput::kChannelFilter, ChainOrder::kDemodulateThenResample, kOutputRate, kWorkFloatsLarge) {}

    int Setup(const DemodParams& params) override;
    void Process(const double* i, const double* q, int count) override;

private:
    CDiscriminator discriminator_{kDiscriminatorScale};
};
