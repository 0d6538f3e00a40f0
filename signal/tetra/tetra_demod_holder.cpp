#include "signal/tetra/tetra_demod_holder.h"

#include <new>

namespace {
constexpr int kEmitBits = 1;
constexpr double kTetraSymbolRate = 18000.0;
constexpr double kNoCorrectionHz = 0.0;
}  // namespace

int CTetraDemodHolder::Setup(const DemodParams& params, CBlockRing& bitRing) {
    Release();
    demod_.reset(new (std::nothrow) NS_HF_DSP::CPi4Demodulator());
    if (!demod_ || demod_->Setup(params) != 1) {
        Release();
        return 0;
    }
    demod_->SetBitRing(&bitRing);
    return 1;
}

void CTetraDemodHolder::Release() { demod_.reset(); }

void CTetraDemodHolder::Process(const double* i, const double* q, int count) {
    if (!demod_) return;
    demod_->PutSamples(i, q, count);
    demod_->SetParameters(kEmitBits, kTetraSymbolRate, kNoCorrectionHz);
    demod_->Process();
}
