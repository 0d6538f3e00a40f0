#pragma once
// CMptFrontEnd: the MPT-1327 control channel (1200 bit/s FFSK on FM). The raw samples are mixed to
// 0 Hz at the input rate, low-passed to 7250 Hz (half the bandwidth), I and Q are resampled to
// 12 kHz and FM-discriminated; the 4096-sample blocks go to ring 3 and to ring 4. The discriminator
// history is zeroed at construction only and carries across set-ups.

#include "signal/core/demod_params.h"
#include "signal/frontends/front_end_chain.h"

class CMptFrontEnd : public CChainFrontEnd {
public:
    static constexpr double kOutputRate = 12000.0;
    static constexpr int kBlockSize = 4096;
    static constexpr double kAudioGain = 1.0;

    CMptFrontEnd()
        : CChainFrontEnd(ChainInput::kRawBlock, ChainOrder::kResampleThenDemodulate, kOutputRate, kWorkFloatsSmall) {}

    int Setup(const DemodParams& params) override { return chain_.Setup(params); }
    void Process(const double* i, const double* q, int count) override;
    // d[k] on this front end's own history.
    void Discriminate(const double* i, const double* q, int n, double* out) { discriminator_(i, q, n, out); }

private:
    CDiscriminator discriminator_{1.0};
};
