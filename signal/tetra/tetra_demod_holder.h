#pragma once
// CTetraDemodHolder: the demodulation agent's TETRA piece. It builds the pi/4-DQPSK demodulator
// from the TETRA parameter block, points it at ring 2 and feeds it each ring-1 block.

#include <memory>

#include "signal/agents/demod_owner.h"
#include "signal/tetra/pi4_demodulator.h"

class CTetraDemodHolder : public ITetraDemodHolder {
public:
    // 1 when a demodulator was made and set up (its bits go to bitRing); 0, with no demodulator
    // held, when its set-up failed.
    int Setup(const DemodParams& params, CBlockRing& bitRing) override;
    void Release() override;
    bool IsSetUp() const override { return demod_ != nullptr; }
    // PutSamples, SetParameters (bits emitted, 18,000 symbols/s, no correction), Process. Nothing
    // while no demodulator exists.
    void Process(const double* i, const double* q, int count) override;

    NS_HF_DSP::CPi4Demodulator* Demodulator() const { return demod_.get(); }

private:
    std::unique_ptr<NS_HF_DSP::CPi4Demodulator> demod_;
};
