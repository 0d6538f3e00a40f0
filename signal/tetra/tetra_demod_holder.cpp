/*
 * Owns one demodulator and drives it block by block: samples go in first, then the fixed settings,
 * then the processing call.
 */
#include "signal/tetra/tetra_demod_holder.h"

#include <new>

namespace {
constexpr double kTetraSymbolRate = 18000.0;
constexpr double kHolderLevel = 100.0;
}  // namespace

int CTetraDemodHolder::Create(const DemodParams& params, CBlockRing& bitRing) {
    Release();
    demod_.reset(new (std::nothrow) NS_HF_DSP::CPi4Demodulator());
    // Any failure leaves nothing held, which Process treats as idle.
    if (!demod_ || demod_->Init(0, params, 1) != 1) {
        Release();
        return 0;
    }
    demod_->SetLevelReference(params.levelReference);
    demod_->Reset();
    // The demodulator keeps this pointer, so the ring must outlive it.
    demod_->SetBitRing(&bitRing);
    emitWord_ = 1;
    channelWord_ = 0;
    return 1;
}

void CTetraDemodHolder::Release() { demod_.reset(); }

void CTetraDemodHolder::Process(const double* values, int count) {
    if (!demod_) return;
    demod_->PutSamples(values, count);
    demod_->SetParameters(emitWord_, channelWord_, kTetraSymbolRate, 0, 2, 0.0, 0, kHolderLevel, 0);
    demod_->Process();
}
