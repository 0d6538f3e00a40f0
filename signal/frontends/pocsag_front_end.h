#pragma once
// CPocsagFrontEnd: the POCSAG channel (2-FSK). Channel filter at the offset, mixer to 0 Hz,
// second-stage low-pass, I and Q resampled to 48 kHz, then the negated FM discriminator; 4096-sample
// blocks go to ring 3 and to ring 4.

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_chain.h"

class CPocsagFrontEnd : public CChainFrontEnd {
public:
    static constexpr double kOutputRate = 48000.0;
    static constexpr int kBlockSize = 4096;
    static constexpr double kAudioGain = 1.0;
    static constexpr double kDiscriminatorScale = -1.0;

    CPocsagFrontEnd()
        : CChainFrontEnd(ChainInput::kChannelFilter, ChainOrder::kResampleThenDemodulate, kOutputRate, kWorkFloatsSmall) {}

    int Setup(const DemodParams& params) override;
    void Process(const double* i, const double* q, int count) override;

private:
    CDiscriminator discriminator_{kDiscriminatorScale};
};
