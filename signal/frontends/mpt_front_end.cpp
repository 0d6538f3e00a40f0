#include "signal/frontends/mpt_front_end.h"

void CMptFrontEnd::Process(const double* i, const double* q, int count) {
    chain_.Run(i, q, count, kBlockSize, discriminator_, [this](double* b) {
        audio_.Push(b, kBlockSize, kAudioGain);
        PushDecoder(decoder_ring_, b, kBlockSize);
    });
}
