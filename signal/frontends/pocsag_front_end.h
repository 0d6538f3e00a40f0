#pragma once
// CPocsagFrontEnd: the POCSAG channel (2-FSK). Channel filter at the offset, mixer to 0 Hz,
// second-stage low-pass, I and Q resampled to 48 kHz, then the negated FM discriminator; 4096-sample
// blocks go to ring 3 and to ring 4.

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_chain.h"

class CBlockRing;

class CPocsagFrontEnd {
public:
    static constexpr double kOutputRate = 48000.0;
    static constexpr int kBlockSize = 4096;
    static constexpr double kAudioGain = 1.0;
    static constexpr double kDiscriminatorScale = -1.0;

    int Setup(const DemodParams& params);
    // Passes the first count samples of each half (limited to 0..16384) to the channel filters.
    void Process(const double* block, int count);
    void Release() { chain_.Release(); }
    int SetupSecondStage(double bandwidthHz, double rate) { return chain_.SetupSecondStage(bandwidthHz, rate); }

    void SetPhaseStep(double radiansPerSample) { chain_.SetPhaseStep(radiansPerSample); }
    void SetDecoderRing(CBlockRing* ring) { decoder_ring_ = ring; }
    void SetAudioRing(CBlockRing* ring) { audio_.SetRing(ring); }
    bool IsSetUp() const { return chain_.IsSetUp(); }

private:
    CFrontEndChain chain_{ChainInput::kChannelFilter, ChainOrder::kResampleThenDemodulate, kOutputRate,
                          kWorkFloatsSmall};
    CDiscriminator discriminator_{kDiscriminatorScale};
    CAudioOutput audio_;
    CBlockRing* decoder_ring_ = nullptr;
};
