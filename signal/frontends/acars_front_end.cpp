#include "signal/frontends/acars_front_end.h"

#include "signal/dsp/block_mean.h"

void CAcarsFrontEnd::Process(const double* i, const double* q, int count) {
    chain_.Run(i, q, count, kBlockSize, Envelope, [this](double* b) {
        remove_block_mean(b, b, kBlockSize);
        for (int s = 0; s < kBlockSize; s += kAudioSlot) audio_.Push(b + s, kAudioSlot, kAudioGain);
        PushDecoder(decoder_ring_, b, kBlockSize);
    });
}
