/*
 * Runs the chain with the envelope as demodulator and removes the means in place before each audio
 * push.
 */
#include "signal/frontends/am_front_end.h"

#include "signal/dsp/block_mean.h"

void CAmFrontEnd::Process(const double* block, int /*count*/) {
    chain_.Run(block, kFrontEndInputSamples, kBlockSize, Envelope, [this](double* b) {
        remove_block_mean(b, b, kBlockSize);
        audio_.Push(b, kBlockSize, kAudioGain);
    });
}
