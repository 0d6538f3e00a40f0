/*
 * Demodulates I/Q samples into blocks pushed to audio, then decoder.
 */
#include "signal/frontends/pocsag_front_end.h"

int CPocsagFrontEnd::Setup(const DemodParams& params) {
    if (!chain_.Setup(params)) return 0;
    discriminator_.Reset();
    return 1;
}

void CPocsagFrontEnd::Process(const double* block, int count) {
    // A count of -5 becomes 0 and 20000 becomes 16384, the length of each half.
    const int len = count < 0 ? 0 : (count > kFrontEndInputSamples ? kFrontEndInputSamples : count);
    chain_.Run(block, len, kBlockSize, discriminator_, [this](double* b) {
        audio_.Push(b, kBlockSize, kAudioGain);
        PushDecoder(decoder_ring_, b, kBlockSize);
    });
}
