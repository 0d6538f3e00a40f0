#include "signal/frontends/ais_front_end.h"

int CAisFrontEnd::Setup(const DemodParams& params) {
    if (!chain_.Setup(params)) return 0;
    discriminator_.Reset();
    return 1;
}

void CAisFrontEnd::Process(const double* i, const double* q, int count) {
    chain_.Run(i, q, count, kBlockSize, discriminator_, [this](double* b) {
        audio_.Push(b, kBlockSize, kAudioGain);
        PushDecoder(decoder_ring_, b, kBlockSize);
    });
}
