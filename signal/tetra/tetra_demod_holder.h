#pragma once
// CTetraDemodHolder: the demodulation agent's TETRA piece. It builds the pi/4-DQPSK demodulator
// from the TETRA parameter block, points it at ring 2 and feeds it each ring-1 block.

#include <memory>

#include "signal/agents/demod_owner.h"
#include "signal/tetra/pi4_demodulator.h"

class CTetraDemodHolder : public ITetraDemodHolder {
public:
    // 1 when a demodulator was created and initialised (its bits go to bitRing); 0, with no
    // demodulator held, when its set-up failed.
    int Create(const DemodParams& params, CBlockRing& bitRing) override;
    void Release() override;
    // PutSamples, SetParameters (emit on, channel 0, 18,000 symbols/s, no correction), Process.
    // Nothing while no demodulator exists.
    void Process(const double* values, int count) override;

    bool HasDemodulator() const { return demod_ != nullptr; }
    NS_HF_DSP::CPi4Demodulator* Demodulator() const { return demod_.get(); }

private:
    std::unique_ptr<NS_HF_DSP::CPi4Demodulator> demod_;
    int emitWord_ = 0;     // 1 after creation
    int channelWord_ = 1;  // 0 after creation
};
