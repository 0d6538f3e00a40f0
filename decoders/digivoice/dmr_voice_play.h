#pragma once
// One AMBE voice frame from the air to the audio ring, as the DMR and NXDN frame decoders play it:
// the voice layer's four steps on the frame's 4 x 24 bits, the 160 samples scaled by 1/128 into the
// first 160 floats of an audio-ring block (the ring zeroes the rest of its 4096-float slot), pushed
// with a bounded wait (a ring that stays full drops the block). dPMR, which synthesises apart from
// the corrections, hands its samples to the ring through the same push.

#include "decoders/digivoice/voice/ambe_voice.h"

class CBlockRing;

// The voice layer's samples are about 1/7 of the 16-bit range; the audio thread expects floats of
// a few tens at most.
inline constexpr float kFskVoiceOutputScale = 1.0f / 128.0f;
// Floats in one audio-ring slot; the audio thread plays the first kAmbeFrameSamples of each.
inline constexpr int kFskVoiceBlockFloats = 4096;

// The voice layer's 160 samples of one frame, scaled, as one block on ring (a null ring takes
// nothing), waiting at most waitMs for room. True when the block went into the ring.
bool fsk_push_voice_block(const float out[kAmbeFrameSamples], CBlockRing* ring, int waitMs);

// Decodes frame (changed in place by the corrections) with the voice quality, leaves the voice
// layer's unscaled samples in out and its error counts and text in result, and pushes the scaled
// block to ring, waiting at most waitMs. True when the block went into the ring (false with a null
// ring).
bool fsk_play_ambe_frame(IAmbeVoiceDecoder& voice, AmbeVoiceParams& params, char frame[4][24], int quality,
                         float out[kAmbeFrameSamples], AmbeFrameResult& result, CBlockRing* ring, int waitMs);
