#include "decoders/digivoice/dmr_voice_play.h"

#include "signal/core/block_ring.h"

bool fsk_play_ambe_frame(IAmbeVoiceDecoder& voice, AmbeVoiceParams& params, char frame[4][24], int quality,
                         float out[kAmbeFrameSamples], AmbeFrameResult& result, CBlockRing* ring, int waitMs) {
    AmbeDecodeFrame(voice, params, frame, quality, out, result);
    return fsk_push_voice_block(out, ring, waitMs);
}

bool fsk_push_voice_block(const float out[kAmbeFrameSamples], CBlockRing* ring, int waitMs) {
    if (!ring) return false;
    float block[kAmbeFrameSamples];
    for (int i = 0; i < kAmbeFrameSamples; ++i) block[i] = out[i] * kFskVoiceOutputScale;
    return ring->PushBlock(block, sizeof block, waitMs);
}
