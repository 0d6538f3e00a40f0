#include "signal/frontends/am_front_end.h"

#include "signal/dsp/block_mean.h"

void CAmFrontEnd::Process(const double* i, const double* q, int count) {
    chain_.Run(i, q, count, kBlockSize, Envelope, [this](double* b) {
        remove_block_mean(b, b, kBlockSize);
        audio_.Push(b, kBlockSize, kAudioGain);
    });
}
