#pragma once
// CFskFrontEnd: the four-level FSK channels (DMR, NXDN, dPMR). Channel filter at the offset, mixer
// to 0 Hz, second-stage low-pass, FM discriminator (twice the phase step), resampling to 48 kHz;
// 16384-sample blocks go to ring 3 (no audio).

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_chain.h"

class CBlockRing;

class CFskFrontEnd : public CChainFrontEnd {
public:
    static constexpr double kOutputRate = 48000.0;
    static constexpr int kBlockSize = 16384;
    static constexpr double kDiscriminatorScale = 2.0;

    CFskFrontEnd()
        : CChainFrontEnd(ChainInput::kChannelFilter, ChainOrder::kDemodulateThenResample, kOutputRate, kWorkFloatsLarge) {}

    int Setup(const DemodParams& params);
    void Process(const double* block, int count);

    void SetDecoderRing(CBlockRing* ring) { decoder_ring_ = ring; }

private:
    CDiscriminator discriminator_{kDiscriminatorScale};
    CBlockRing* decoder_ring_ = nullptr;
};
