#pragma once
// CFskFrontEnd: the four-level FSK channels (DMR, NXDN, dPMR). Channel filter at the offset, mixer
// to 0 Hz, second-stage low-pass, FM discriminator (twice the phase step), resampling to 48 kHz;
// 16384-sample blocks go to ring 3 (no audio).

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_chain.h"

class CFskFrontEnd : public CChainFrontEnd {
public:
    static constexpr double kOutputRate = 48000.0;
    static constexpr int kBlockSize = 16384;
    static constexpr double kDiscriminatorScale = 2.0;

    CFskFrontEnd()
        : CChainFrontEnd(ChainInput::kChannelFilter, ChainOrder::kDemodulateThenResample, kOutputRate, kWorkFloatsLarge) {}

    int Setup(const DemodParams& params) override;
    void Process(const double* i, const double* q, int count) override;

private:
    CDiscriminator discriminator_{kDiscriminatorScale};
};
