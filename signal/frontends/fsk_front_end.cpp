#include "signal/frontends/fsk_front_end.h"

int CFskFrontEnd::Setup(const DemodParams& params) {
    if (!chain_.Setup(params)) return 0;
    discriminator_.Reset();
    return 1;
}

void CFskFrontEnd::Process(const double* i, const double* q, int count) {
    chain_.Run(i, q, count, kBlockSize, discriminator_,
               [this](double* b) { PushDecoder(decoder_ring_, b, kBlockSize); });
}
