/*
 * Demodulates 16384 I/Q samples per call and pushes each finished block to audio, then decoder.
 */
#include "signal/frontends/mpt_front_end.h"

void CMptFrontEnd::Process(const double* block, int /*count*/) {
    chain_.Run(block, kFrontEndInputSamples, kBlockSize, discriminator_, [this](double* b) {
        audio_.Push(b, kBlockSize, kAudioGain);
        PushDecoder(decoder_ring_, b, kBlockSize);
    });
}
