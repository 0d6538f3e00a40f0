#include "decoders/digivoice/dpmr_decoder.h"

CDpmrDecoder::CDpmrDecoder(IAmbeVoiceDecoder& voice) : FskDecoderCore(kFskDpmrTraits), frames_(voice, Store()) {
    SetFrameLayer(&frames_);
}

int CDpmrDecoder::Setup() { return InitWithVoice(frames_.Voice()); }
