#pragma once
// CFskFrontEnd: the four-level FSK channels (DMR, NXDN, dPMR). Channel filter at the offset, mixer
// to 0 Hz, second-stage low-pass, FM discriminator (twice the phase step), resampling to 48 kHz;
// 16384-sample blocks go to ring 3 (no audio).

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_chain.h"

class CBlockRing;

class CFskFrontEnd {
public:
    static constexpr double kOutputRate = 48000.0;
    static constexpr int kBlockSize = 16384;
    static constexpr double kDiscriminatorScale = 2.0;

    int Setup(const DemodParams& params);
    void Process(const double* block, int count);
    void Release() { chain_.Release(); }
    int SetupSecondStage(double bandwidthHz, double rate) { return chain_.SetupSecondStage(bandwidthHz, rate); }

    void SetPhaseStep(double radiansPerSample) { chain_.SetPhaseStep(radiansPerSample); }
    void SetDecoderRing(CBlockRing* ring) { decoder_ring_ = ring; }
    bool IsSetUp() const { return chain_.IsSetUp(); }

private:
    CFrontEndChain chain_{ChainInput::kChannelFilter, ChainOrder::kDemodulateThenResample, kOutputRate,
                          kWorkFloatsLarge};
    CDiscriminator discriminator_{kDiscriminatorScale};
    CBlockRing* decoder_ring_ = nullptr;
};
