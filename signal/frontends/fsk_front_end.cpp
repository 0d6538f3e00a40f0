/*
 * Demodulates 16384 I/Q samples per call, whatever count says, and clears the discriminator
 * history after each successful setup.
 */
#include "signal/frontends/fsk_front_end.h"

int CFskFrontEnd::Setup(const DemodParams& params) {
    if (!chain_.Setup(params)) return 0;
    discriminator_.Reset();
    return 1;
}

void CFskFrontEnd::Process(const double* block, int /*count*/) {
    chain_.Run(block, kFrontEndInputSamples, kBlockSize, discriminator_,
               [this](double* b) { PushDecoder(decoder_ring_, b, kBlockSize); });
}
